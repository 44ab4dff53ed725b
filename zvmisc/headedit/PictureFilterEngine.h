// The picture filter engine: the recipes of the editor's 24 filters and the filter menu.
//
// Most filters blend the picture with mask pictures from the filter package
// ("GlobalDataMisc:\FilterResDownload.zip"), which the engine mounts read-only as
// "ZelvoZipStorage:" for its whole life. A mask is decoded the first time a filter needs
// it and kept until the engine goes. Beside each decoded mask the engine keeps its
// resamplings to the last few picture sizes it was asked for (the strip's 48 x 48
// thumbnails, the preview, the result), so a filter resamples a mask only for a size it
// has not seen lately; neither the decoded nor the resampled masks ever change. UI
// thread only.
#pragma once

#include <string_view>

#include "com/Types.h"
#include "headedit/PictureHelper.h"
#include "trellis/RZString.h"

class CxImage;

// One row of the filter menu, in display order.
struct FilterMenuRow {
  LONG filterIndex;         // -1: the picture as it is
  LONG memberOnly;          // non-zero rows are locked for users who are not members
  const char16_t* nameKey;  // string-bundle key of the row's name
  const char16_t* reportId; // usage report id ("" for none)
};

class CPictureFilterEngine {
 public:
  static constexpr int kFilterCount = 24;
  static constexpr int kMaskSlots = 30;
  static constexpr int kMenuRows = 13;
  static constexpr const char16_t* kDefaultPackage = u"GlobalDataMisc:\\FilterResDownload.zip";
  static constexpr const char16_t* kMountPrefix = u"ZelvoZipStorage:";

  // The process-wide engine, created on first use and destroyed at process exit.
  static CPictureFilterEngine* GetInstance();

  // Mounts the package named by packageName (a host storage name). A missing package is
  // not an error here: every mask load fails later instead. Only one engine can hold the
  // mount at a time; tests make their own engine over a package of their own.
  explicit CPictureFilterEngine(std::u16string_view packageName = kDefaultPackage);
  ~CPictureFilterEngine();
  CPictureFilterEngine(const CPictureFilterEngine&) = delete;
  CPictureFilterEngine& operator=(const CPictureFilterEngine&) = delete;

  // Runs filter `index` (0..23) on the 24-bit picture in place. False for an index
  // outside 0..23 (the picture untouched), for a mask that cannot be loaded (picture
  // untouched) or resampled (filters 0 and 3 keep their first step), and for an invalid
  // picture.
  bool ApplyFilter(CxImage* picture, int index);
  // The 13 menu rows (static, never freed).
  BOOL GetFilterMenu(const FilterMenuRow** rows, int* count) const;
  // "ZelvoZipStorage:FilterResources\CustomHead\"
  static CRZStringW MakeFilterResPath();
  // The package file name of a mask slot, null outside 0..29.
  static const char16_t* MaskFileName(int slot);
  bool IsMaskLoaded(int slot) const { return slot >= 0 && slot < kMaskSlots && m_masks[slot] != nullptr; }
  bool IsMounted() const { return m_mounted; }

 private:
  // Resamplings kept per slot, the most recently used first.
  static constexpr int kSizesPerSlot = 3;
  struct Resampled {
    LONG width = 0, height = 0;
    CxImage* picture = nullptr;
  };

  bool LoadFilterMask(int slot, const CRZStringW& path);
  bool LoadMasks(std::initializer_list<int> slots);
  // The cached mask of slot resampled to width x height (kept by the engine), or null
  // when the resampling fails.
  CxImage* ResampledMask(int slot, LONG width, LONG height);
  bool RunFilter(CxImage* picture, int index);

  CxImage* m_masks[kMaskSlots];
  Resampled m_resampled[kMaskSlots][kSizesPerSlot];
  CPictureHelper m_helper;
  bool m_mounted = false;
};
