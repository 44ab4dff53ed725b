// The module's COM classes, in class-table order: X(Name, "CLSID") once per class, 89
// entries. Name is the class's table name and, for a class of this build, its C++
// name. CUserHeadSettingPage and CMsgRemindSettingPage share one CLSID; a look-up by it
// finds the first.
#pragma once

#include "com/Guid.h"

// The CLSID constants, the ClassName values and the class table are all made by passing a macro as
// X, so one line here adds a class to all three and keeps them in step. A line's position, counted
// from 0, is the class's number: CZVChatSession is the ninth line, so it is 8 in ClassName and
// sits at g_table[8]. Inserting a line moves the later classes in both places alike. Every line
// but the last must end in a backslash, or the list stops there; a line comment inside it would
// swallow the entries joined on after it.
#define ZV_CLASS_LIST(X)                                                     \
  X(CZVChatFrameMsgCtrlLogic, "A7B2F065-127E-45FD-90E3-CE40B089CA2F")        \
  X(CZVChatFramePanelCtrlLogic, "4BDEF6C8-F2AC-4EF4-8D6B-5176813BD921")      \
  X(CZVChatFrameProfileCtrlLogic, "B7219E77-F152-41A1-BED4-5C7581AC997C")    \
  X(CZVChatFrameToolbarCtrlLogic, "5F0B3287-2EBB-4C15-9E68-E93B9D211AE2")    \
  X(CZVChatFramePromptCtrlLogic, "EC5D1075-6E8F-4E50-8769-C1BE25C67EBC")     \
  X(CZVChatFrameSidebarLogic, "E1870DCA-48FD-4434-9D1F-87B1CEF62B98")        \
  X(CZVChatHeadCtrl, "973B4AFF-8BFB-4E46-BA3D-43CE8E5F3A17")                 \
  X(CZVChatFrameType, "C5FDAB29-0B59-4B03-99B8-E00E175EBEAA")                \
  X(CZVChatSession, "740AC748-FF26-4946-82CD-42CE16062B82")                  \
  X(CLogic4Zelvo, "1D0ED553-1950-401A-9EB8-A3431CE2EBF6")                    \
  X(CContactHead, "2A8DE071-04D0-4FAA-A9A0-1419051C848D")                    \
  X(CContactNode, "0C6ECC22-6A12-46B0-A0DE-884E32F1FB45")                    \
  X(CRecentContactNodeLogic, "D40A12A8-AA96-46FB-AE3F-711D22722035")         \
  X(CRecentPageExt, "C620FFAB-6059-4E0C-9CC6-E4E33C86E68B")                  \
  X(CCreateMsgMgrExtEntry, "A4134CAE-3CA4-4206-B52B-502BD9611413")           \
  X(CZVChatMsgObjMgr, "782DFC79-B3EC-41E0-A0D5-BD333415A8D6")                \
  X(CCreateMsgNodeExtEntry, "68869B6D-EEF1-4638-9E80-929C103D5518")          \
  X(CZVChatMsgNode, "2EC299F4-C318-480F-A15F-916B10A0FD75")                  \
  X(CHideMsgMgrBtnExtEntry, "FA6B774F-72CF-400D-B482-5DAA846D0AC3")          \
  X(CZVContactInfoExtEntry, "84E5D351-C1D4-479C-AB2E-F10AAADF26D0")          \
  X(CMsgRouteFilterExtEntry, "0940E134-774B-43E8-B8BC-1300E724FCA2")         \
  X(CMainHelpWndStatusBarExtEntry, "8CA16F04-20EF-46C9-A693-A7A632255FF6")   \
  X(CMainMenuHelpExtEntry, "2FB16289-9E39-4B85-842A-40E930D17B98")           \
  X(CNewFeatureExtEntry, "8DF7C5A4-893F-4A40-8126-4E15542E977D")             \
  X(CSharePicCheckBtnExtEntry, "2C9E0866-FB8B-486D-8138-4F073B045B1D")       \
  X(CHotKeyDataRouteFilterExtEntry, "AFA553D1-1C40-40EE-893F-713D408CD65F")  \
  X(CHotKeyInitExtEntry, "30EB7279-485C-41AB-AE9C-3DDEBBE0BA4F")             \
  X(CListHotKeyExtPointEntry, "4A1C8210-C903-473F-A94A-92CC95B685B0")        \
  X(CMainPanelServiceBarExtEntry, "D7B4B3AF-6997-43A5-8510-298772E055E8")    \
  X(CZelvoAdExtEntry, "D045CDCA-FBFA-4E6C-91C4-79FCE0FCA286")                \
  X(CChatFrameFactoryExtEntry, "CCB219C8-130A-4C09-8965-2EE79B6FCD6F")       \
  X(CChatFrameTypeExtEntry, "DC6CD8D4-A376-44CE-AAEF-EDE640C871EA")          \
  X(CStateReportExtEntry, "38CFF960-4DD5-422D-8B90-3E5B72A23303")            \
  X(CVerifyCodePicDownload, "19B27363-CF01-4965-9935-6805F23059D4")          \
  X(CZVVerifyCodeWnd, "63DD5EE9-436D-4E65-8A27-3499B2168456")                \
  X(CMsgDeleteConfirmDlg, "A622E585-0937-4229-99B8-A42FBDDAEF4B")            \
  X(CZelvoMessageBoxEx, "65999631-9B28-460D-94B2-5DB0E37D0D8D")              \
  X(CZelvoInviteConfirmDlg, "146A3953-16BC-448F-BF84-5BF9A04BF02C")          \
  X(CZelvoInviteTipPopupWnd, "B2AD3DB2-1E31-460C-9BFF-F15308ACB28F")         \
  X(CZelvoVideoLogicHelper, "82B997BB-CF52-4155-8D58-FA40D04995A7")          \
  X(CZelvoVideoPreviewWnd, "BF7302DE-7506-488D-B456-16F2D0B36DDB")           \
  X(CZelvoVideoPlayWnd, "9DB5392F-2A6B-4B64-A956-BFAE8690B52B")              \
  X(CZVFaceContextLogic, "B57B5DA1-5398-41D7-9415-5AFCDB77EE1C")             \
  X(CZelvoCustomFaceWnd, "936DAB5D-9439-46B2-99BB-54698964BFBC")             \
  X(CIDAssociateWnd, "80B27008-45A8-4C8E-8546-713BA4B4D55F")                 \
  X(CRZQcItemCtrl, "8EE435E3-A6D0-45EA-B790-C0A91AB0E967")                   \
  X(CZVFaceInfo, "8F91CA48-52EA-4237-AAAE-593D7E50D26E")                     \
  X(CZVFaceService, "C3EC1299-09F6-4E8A-A6F6-E51CF858E67E")                  \
  X(CInputVideoContainer, "DB64D9E1-A401-4EEF-8BF4-E7C59F2F41F9")            \
  X(CInputImageContainer, "60C26CF1-57D9-46C9-B378-C0E7D051A285")            \
  X(CAdvImageInput, "C98CBC40-38FA-4F3C-9829-2517DC6323CF")                  \
  X(CZVImageSearchWnd, "4E08B69A-AE03-4F2E-BF9F-796E63941A79")               \
  X(CZelvoInviteWin, "799C8963-9461-40F2-AA7F-3D0A0B1E1B15")                 \
  X(CZelvoInviteWinLogicMgr, "8039B899-681E-428C-B29B-47B845D2FE37")         \
  X(CEmbedCountTipCtrl, "2726A1D4-0B85-4568-83DA-097EB7677E63")              \
  X(CMsgSearchItemCtrl, "6EA42882-69B7-4688-9484-7A44119C7B7F")              \
  X(CZelvoSearchCtrl, "E38DFE48-3A22-4931-927C-B8E48E73339A")                \
  X(CMoreItemCtrl, "90B11BEB-920F-45A2-ABDA-76FAB215E067")                   \
  X(CMicroChannelCtrl, "93D39292-7D5F-49C3-9E89-25781328EE66")               \
  X(CPageClassifyCtrl, "79D85253-9A43-463A-B078-5B9DF07DE002")               \
  X(CHotTopicItemCtrl, "C981BF30-FC88-47AF-8A79-4EDF39111809")               \
  X(CPraiseCountTipCtrl, "1A477017-FDA1-41B2-ACBE-DA974D043224")             \
  X(CZVLevelBar, "20D0F942-2FDB-4D95-B7EA-8106ADA6B461")                     \
  X(CZelvoGuessWnd, "0AEA4A66-FD58-4B2E-B016-839E636A5481")                  \
  X(CRZZelvoSettingWnd, "65C18AA0-86BC-4E62-9D4C-C706D8B9AE5D")              \
  X(CRZZelvoSettingCenter, "4447AC0D-2A6F-404D-99A1-A95836296DF5")           \
  X(CZelvoPrivacySettingReportCodec, "9F74A59A-250E-4C39-BB69-DB9A2E1F2550") \
  X(CUserInfoSettingPage, "007B87CD-6D9E-46EF-89AD-F2A0B466DE42")            \
  X(CUserHeadSettingPage, "80D02D48-44E5-4BC2-9722-55D1386FC1AD")            \
  X(CMsgRemindSettingPage, "80D02D48-44E5-4BC2-9722-55D1386FC1AD")           \
  X(CPrivacySettingPage, "C1C2F772-2F52-4E4E-9A2A-FF212850A465")             \
  X(CUserTagSettingPage, "540AB11D-261A-4EBB-97FC-09AB07052D6A")             \
  X(CZelvoHeadImageEditor, "A2A01E75-96AF-491F-8D96-FB342EF7E93B")           \
  X(CImageDecorateControl, "62686B60-887F-4183-AD76-5115DB3F8244")           \
  X(CImageHueEditControl, "735C4185-C362-4FEF-BC20-B9515F029FC4")            \
  X(CImageShadeControl, "4A7A72E2-B660-4820-BD3D-6E2EC6AEFAE2")              \
  X(CZelvoHeadPreviewControl, "380724BA-675A-41BC-893F-DD2DA124D591")        \
  X(CCHDataStorageMgr, "9D45FC8E-9FF7-4927-ACD0-A0F2CA569E8F")               \
  X(CCHNetWorkMgr, "06212CA1-EFF3-4CB6-A003-C8B2B760F145")                   \
  X(CHueSlider, "87AE9404-A275-47DD-8962-4BD4F553BB63")                      \
  X(CModeImage, "B80339F0-43C2-45AB-89BA-111FBE2769F8")                      \
  X(CShadeSlider, "8605A46D-DFEB-4E6B-9D2F-AAF26F5C6508")                    \
  X(CWebKitUserInfoWnd, "671DFC85-0C5A-47B6-8993-BAB10BAF85A7")              \
  X(CZVChatIcon, "14576824-6C64-4084-8992-4A9C47AAA07D")                     \
  X(CZelvoImageCtrl, "B141AD4F-1B9C-43CD-AAE6-B3E12CED7C12")                 \
  X(CZelvoImageViewerFeedCtrl, "2DF98126-5CC7-4EB4-8B3C-480C2EBC5891")       \
  X(CZVImageDataLogic, "BC0BCEF1-E090-4E06-8CA3-B72BA37A72B8")               \
  X(CZelvoImageViewerExtMgr, "D009DA63-609B-4855-9BE8-BC3F94DAF4EC")         \
  X(ZVImageTextBtn, "1345B70D-852F-4468-9ECD-697378C37DDC")

// ClassIds::Name: the CLSID of each class.
namespace ClassIds {
// For CZVChatSession this gives a constant of that name holding the GUID made from
// "740AC748-FF26-4946-82CD-42CE16062B82". Being constexpr, it is computed by MakeGuid during
// compilation, so it can be used in the constant-initialised class table and needs no start-up
// code. Being inline, it is one object across all the sources that include this header. The
// constant is spelled like the C++ class, and only the namespace keeps them apart:
// ClassIds::CZVChatSession is the GUID, ::CZVChatSession the class. Write the qualifier rather
// than a using directive, which would make the bare name ambiguous.
#define ZV_CLASS_ID_(Name, clsid) inline constexpr GUID Name = MakeGuid(clsid);
// A name listed twice would stop compilation here as a redefinition, but a CLSID listed twice does
// not: CUserHeadSettingPage and CMsgRemindSettingPage become two constants of equal value. Code
// that compares CLSIDs therefore cannot tell these two apart; ClassName can, with 68 for the first
// and 69 for the second. FindClassEntry stops at entry 68, so giving a creator to entry 69 alone
// would not make the shared CLSID available: DllGetClassObject would still see the empty creator
// of entry 68 and answer CLASS_E_CLASSNOTAVAILABLE.
ZV_CLASS_LIST(ZV_CLASS_ID_)
#undef ZV_CLASS_ID_
}  // namespace ClassIds

namespace zvmisc {
// ClassName::Name: a class of the list, for code that names a table entry (the built
// classes, the test seam); a name that is not in the list does not compile.
#define ZV_CLASS_NAME_(Name, clsid) Name,
// The values run from 0 for CZVChatFrameMsgCtrlLogic to 88 for ZVImageTextBtn, and
// SetCreatorForTesting uses them directly as indexes into the class table. That works only while
// no enumerator is given a value of its own and the table is expanded from the same list. A value
// changes whenever a line is inserted ahead of it, so it identifies a class within one build and
// is no key to store; the CLSID is the lasting one. As a scoped enum it needs a cast to become an
// index, and its names do not clash with the classes they are spelled like.
enum class ClassName { ZV_CLASS_LIST(ZV_CLASS_NAME_) };
#undef ZV_CLASS_NAME_
}  // namespace zvmisc
