#include "chat/ZVChatHeadCtrl.h"

#include "canvex/Canvex.h"
#include "foundation/Paths.h"
#include "foundation/PluginCore.h"

namespace {

// A new host picture element with its display option on; null when none is made.
ComPtr<ILWControlCore> NewPicture() {
  ComPtr<ILWControlCore> picture;
  if (!CreateImageControl(picture.ReleaseAndGetVoidAddressOf()) || !picture) return {};
  picture->SetPictureMode(TRUE);
  return picture;
}

void DrawPicture(ILWControlCore* picture, Canvex::HCANVAS canvas, const RECT& within) {
  if (ComPtr<ILWElementOps> element = QueryAs<ILWElementOps>(picture)) element->DrawTo(canvas, &within);
}

}  // namespace

HRESULT CZVChatHeadCtrl::CreateFromLayout(IUnknown* parent, DWORD_PTR) {
  CreateLayoutControl(this, (MakeXtmlPath() + kLayout).c_str(), parent, 0);
  EnsurePictures();
  return S_OK;
}

void CZVChatHeadCtrl::EnsurePictures() {
  if (!m_pHeadPic) m_pHeadPic = NewPicture();
  if (!m_pMaskPic) {
    m_pMaskPic = NewPicture();
    if (m_pMaskPic) m_pMaskPic->SetPictureFile((MakeResPath() + kMaskFile).c_str());
  }
}

HRESULT CZVChatHeadCtrl::Uninitialize() {
  m_pHeadPic.Reset();
  m_pMaskPic.Reset();
  return CLWControlWrapper::Uninitialize();
}

HRESULT CZVChatHeadCtrl::SetMetadata(IRZData* bag) { return bag ? S_OK : S_FALSE; }

HRESULT CZVChatHeadCtrl::SetHeadPicture(LPCWSTR path) {
  if (!m_pHeadPic) return S_OK;
  m_pHeadPic->SetPictureFile(path);
  Redraw(0);
  return S_OK;
}

HRESULT CZVChatHeadCtrl::HandleEvent(ILWObject* source, LONG id, IRZData* arg, LWEventRecord* record, LRESULT* result) {
  if (id == LWEvent::Draw && record && source == static_cast<ILWObject*>(this)) {
    DrawMaskedHead(*record);
    if (result) *result = 0;
    return S_OK;
  }
  return ForwardEvent(source, id, arg, record, result);
}

// The head, then the mask over it, composed in a canvas of the control's size whose
// origins put the control's drawing rectangle on it; the result goes to the control's
// place on the target as one texture. An empty control or a canvas that cannot be made
// draws nothing; the canvas and the texture are freed before the draw returns.
void CZVChatHeadCtrl::DrawMaskedHead(const LWEventRecord& record) {
  RECT drawRect{}, rect{};
  GetDrawRect(&drawRect);
  GetRect(&rect);
  const LONG width = rect.right - rect.left, height = rect.bottom - rect.top;
  if (!record.canvas || width <= 0 || height <= 0) return;
  Canvex::HCANVAS canvas = Canvex::CreateCanvas(width, height, 0);
  if (!canvas) return;
  Canvex::SetCanvasFilter(canvas, kComposeFilter);
  Canvex::SetCanvasWindow(canvas, Canvex::GetCanvasWindow(record.canvas));
  POINT oldWindow{0, 0}, oldViewport{0, 0};
  Canvex::SetWindowOrg(canvas, -rect.left, -rect.top, &oldWindow);
  Canvex::SetViewportOrg(canvas, -rect.left, -rect.top, &oldViewport);
  if (m_pHeadPic) DrawPicture(m_pHeadPic.Get(), canvas, drawRect);
  if (m_pMaskPic) DrawPicture(m_pMaskPic.Get(), canvas, drawRect);
  Canvex::SetViewportOrg(canvas, oldViewport.x, oldViewport.y, nullptr);
  Canvex::SetWindowOrg(canvas, oldWindow.x, oldWindow.y, nullptr);
  Canvex::HTEXTURE texture = Canvex::CanvasToTexture(canvas);
  if (!texture) {
    Canvex::DeleteCanvas(canvas);  // CanvasToTexture frees the canvas only when it succeeds
    return;
  }
  // {0, 0, width, height} of the control's own place on the target.
  const RECT dest{record.area.left, record.area.top, record.area.left + width, record.area.top + height};
  Canvex::DrawTexture(record.canvas, texture, &dest);
  Canvex::DeleteTexture(texture);
}
