// The custom-head frame catalogue: the frames of the unpacked frame package, read from
// its catalogue file "CHFrameConfig.xml", and the drawing of a chosen frame onto a
// picture. One process-wide catalogue (GetInstance); the package manager loads it, the
// frame strip lists it and the editor draws with it. UI thread only.
//
// The catalogue file comes from a downloaded package, so what it says is checked: at
// most kMaxFrames frames are read (the rest are ignored), and a frame's name, from which
// its picture files are named, must stay a plain file name inside the catalogue's folder
// (a name with '\', '/', ':' or ".." is never opened: such a frame is listed but never
// drawn).
//
// The items belong to the catalogue and a reload replaces them: whoever keeps something
// of an item across a load (a strip's rows, a thumbnail) keeps a copy, never the item.
#pragma once

#include <memory>
#include <vector>

#include "com/Types.h"
#include "trellis/RZString.h"
#include "ximage/XImage.h"

// One frame of the catalogue.
struct CCHFrameItem {
  LONG vip = 0;  // non-zero: a member-only frame
  CRZStringW description;
  CRZStringW name;  // base name of the picture files: name + ".png", name + "_600.png"
  CRZStringW bigT;  // kept with the item; not used
  LONG angle = 0;   // rotation of the head inside the frame, degrees
  LONG startx = 0, starty = 0, width = 0, height = 0;  // the head window in the normal picture
  LONG alpha = 255;                                    // opacity of the head, 255 = opaque
  std::unique_ptr<CxImage> normal;                     // loaded when first needed
  std::unique_ptr<CxImage> large;                      // six times the normal scale
};

// Told after every Load (the frame strip then builds itself).
class ICHFrameConfigListener {
 public:
  virtual void OnFrameConfigLoaded() = 0;

 protected:
  ~ICHFrameConfigListener() = default;
};

class CCHFrameConfig {
 public:
  static constexpr int kMaxFrames = 512;
  static constexpr const char16_t* kConfigFile = u"CHFrameConfig.xml";

  // The process-wide catalogue: made empty on the first call, freed at process exit.
  static CCHFrameConfig* GetInstance();

  CCHFrameConfig() = default;
  CCHFrameConfig(const CCHFrameConfig&) = delete;
  CCHFrameConfig& operator=(const CCHFrameConfig&) = delete;

  // Reads folder (a host storage name ending in a separator) + kConfigFile. The items are
  // replaced only when the file is read and has a "list"; the failed flag is set when
  // fallback is non-zero and no frame was read, cleared otherwise; then the listener is
  // told. Always 1.
  int Load(const CRZStringW& folder, int fallback);
  // Always writes *failed; 0 (items and count untouched) without items, else 1 with the
  // catalogue's own array (valid until the next Load) and its count.
  int GetFrames(const CCHFrameItem** items, int* count, int* failed) const;
  // One listener at a time; null removes it. Always 1.
  int SetListener(ICHFrameConfigListener* listener);
  // Draws frame index onto picture (through CPictureHelper::ComposeFrame), loading its
  // pictures first: the large one for pictures wider than 150 pixels when it exists.
  // 0 for an index outside the items or a frame without a picture; 1 otherwise (also
  // when the composition itself failed).
  int DrawFrame(CxImage* picture, int index);

  const CRZStringW& Folder() const { return m_folder; }
  int Count() const { return static_cast<int>(m_items.size()); }
  bool Failed() const { return m_failed != 0; }

  // Whether a frame name may name files in the folder.
  static bool IsSafeFrameName(std::u16string_view name);

 private:
  int ParseFile(const CRZStringW& path);
  bool LoadPicture(std::unique_ptr<CxImage>* slot, const CRZStringW& path) const;

  ICHFrameConfigListener* m_listener = nullptr;  // not owned
  std::vector<CCHFrameItem> m_items;
  CRZStringW m_folder;
  int m_failed = 0;
};
