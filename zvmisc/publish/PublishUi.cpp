/*
 * Finds an element's native window by asking the element, then each parent in turn, for a handle.
 */
#include "publish/PublishUi.h"

HWND WindowHandleOf(IUnknown* element) {
  ComPtr<IUnknown> current(element);
  // The limit of 64 levels ends the walk even if the parent chain loops.
  for (int depth = 0; current && depth < 64; ++depth) {
    if (ComPtr<ILWWindowCore> window = QueryAs<ILWWindowCore>(current.Get())) {
      HWND handle = nullptr;
      if (SUCCEEDED(window->GetWndHandle(&handle)) && handle) return handle;
    }
    ComPtr<ILWElementOps> ops = QueryAs<ILWElementOps>(current.Get());
    ComPtr<ILWObject> parent;
    if (!ops || FAILED(ops->GetParentElement(parent.ReleaseAndGetAddressOf()))) break;
    current = parent.Get();
  }
  return nullptr;
}
