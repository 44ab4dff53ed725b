// CZVChatHeadCtrl: a head picture shown through a mask laid over it (the heads of the
// chat window's side bar). The control keeps two host picture elements, the head and
// the mask ("Zelvo\head\headMask.png.lwt"), and draws them itself: on each draw event of
// its own element it composes the head and then the mask in a temporary canvas of its
// size and hands the result to the target canvas as one texture. The canvas and the
// texture live for that one draw.
//
// The side-bar logic creates it directly, builds it into a container (CreateFromLayout)
// and gives it the custom heads (SetHeadPicture); the host may create it by its CLSID.
#pragma once

#include "foundation/LWWrappers.h"
#include "zelvo/ZVChatInterfaces.h"

class CZVChatHeadCtrl : public CLWControlWrapper<IZVChatHeadCtrl, IProvideClassInfo> {
 public:
  static constexpr char16_t kLayout[] = u"ZVChatFrame.xml|ZVChat_head";
  static constexpr char16_t kMaskFile[] = u"Zelvo\\head\\headMask.png.lwt";
  // The four filter bytes 0, 0, 0, 1 of the composed canvas: per-pixel alpha.
  static constexpr DWORD kComposeFilter = 0x01000000u;

  CZVChatHeadCtrl() = default;

  // Builds the layout inside parent (flag unused) and makes the two pictures; S_OK.
  HRESULT STDMETHODCALLTYPE CreateFromLayout(IUnknown* parent, DWORD_PTR flag) override;
  // Drops the pictures, then the wrapper's teardown (its result).
  HRESULT STDMETHODCALLTYPE Uninitialize() override;
  // The bag stays with the control (the inner element does not get it): S_OK for a bag,
  // S_FALSE for none.
  HRESULT STDMETHODCALLTYPE SetMetadata(IRZData* bag) override;
  HRESULT STDMETHODCALLTYPE SetHeadPicture(LPCWSTR path) override;
  // Draw event 901 of this control's own element: the masked head, result 0; every other
  // event goes to the inner element.
  HRESULT STDMETHODCALLTYPE HandleEvent(ILWObject* source, LONG id, IRZData* arg, LWEventRecord* record,
                                        LRESULT* result) override;

 private:
  ~CZVChatHeadCtrl() override = default;
  void EnsurePictures();
  void DrawMaskedHead(const LWEventRecord& record);

  ComPtr<ILWControlCore> m_pHeadPic;
  ComPtr<ILWControlCore> m_pMaskPic;
};
