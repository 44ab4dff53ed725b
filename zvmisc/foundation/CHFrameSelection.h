// The custom-head frame the user chose in the head-picture editor, remembered for the
// whole process so that the settings window can refuse to apply a member-only frame for
// a user who is not a member. UI thread only.
//
// The index counts the frames of the frame catalogue from 0; -1 is "no frame". The index
// names a catalogue position, so after the catalogue is reloaded it may name another
// frame: the editor stores it anew whenever the user chooses.
#pragma once

#include "com/Com.h"

class CCHFrameSelection {
 public:
  // The one holder, made on the first call with no frame; kept until the process ends.
  static CCHFrameSelection& GetInstance();

  bool HasSelection() const { return m_index > -1; }
  LONG Selection() const { return m_index; }
  // Stores index (-1: none); 1.
  BOOL SetSelection(LONG index) {
    m_index = index;
    return 1;
  }

 private:
  CCHFrameSelection() = default;
  LONG m_index = -1;
};
