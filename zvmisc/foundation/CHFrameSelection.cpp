#include "foundation/CHFrameSelection.h"

CCHFrameSelection& CCHFrameSelection::GetInstance() {
  static CCHFrameSelection* instance = new CCHFrameSelection();  // never destroyed: kept for the process
  return *instance;
}
