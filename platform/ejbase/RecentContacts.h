// The host's recent-contacts list: the logic it asks for each contact type, the page
// extensions that build its nodes, the node interface a contact node answers, the events
// it sends about contacts, and the services a contact's entry uses (the contact data, the
// list options, the tray manager, the message record; the contact tip card is
// ejbase/ChatProfile.h's, the core's user-information and newest-message services
// zelvo/ZVPanelInterfaces.h's, the contact events coreaid/ContactEvents.h's).
//
// Positions are counted from 1 after IUnknown's three methods; dual interfaces follow
// IDispatch, whose four methods are positions 1 to 4. Positions nobody uses are
// placeholders.
#pragma once

#include <cstddef>

#include "com/Com.h"
#include "com/MethodList.h"
#include "coreaid/ContactEvents.h"
#include "ejbase/ChatProfile.h"
#include "zelvo/ZVServiceObject.h"
#include "trellis/RZCore.h"
#include "trellis/RZData.h"
#include "trellis/RZString.h"

// ---------------------------------------------------------------------------------------
// The recent list's logic of one contact type {6F50AACB-...} (class = interface for the
// host's default logic). Where a method takes an entry, two host values come first and
// then the entry key (the uin in decimal for the microblog type).
//  5, 6, 7: the logic's own initialisation, teardown and handler query (the shapes of
//     IPageExt's Init, Uninit and QueryHandler);
//  8. GetLogicName; 9. HasContactType(type): S_OK when the logic serves the type;
//  11. GetNodeText: the entry's text; 17. GetHeadFile; 19. GetTagHeadFile (two files);
//  26. HideContactTip; 27. OpenContactChat; 28. BuildContactMenu: the menu in the bag's
//     "infMenu"; 33. ShowContactTip with the entry's metadata bag; 34. SetContactTipRect;
//  37. DoContactMenuCommand with the command bag {"name"};
//  42. AttachLogic: a module logic hands itself to the default logic (not referenced).
#define ZV_METHODS_ILogic4ZelvoHost(X, I)                                                                    \
  X(HRESULT, LogicInit, (), ())                                                                              \
  X(HRESULT, LogicUninit, (), ())                                                                            \
  X(HRESULT, LogicQueryHandler, (REFIID iid, DWORD_PTR a, DWORD_PTR b, IUnknown * *out), (iid, a, b, out)) \
  X(HRESULT, GetLogicName, (BSTR * out), (out))                                                              \
  X(HRESULT, HasContactType, (LPCWSTR type), (type))                                                         \
  ZV_SLOT(X, I, 10)                                                                                          \
  X(HRESULT, GetNodeText, (DWORD_PTR a, DWORD_PTR b, LPCWSTR key, BSTR * out), (a, b, key, out))            \
  ZV_SLOTS(X, I, 12, 13, 14, 15, 16)                                                                         \
  X(HRESULT, GetHeadFile, (DWORD_PTR a, DWORD_PTR b, LPCWSTR key, BSTR * out), (a, b, key, out))            \
  ZV_SLOT(X, I, 18)                                                                                          \
  X(HRESULT, GetTagHeadFile, (DWORD_PTR a, DWORD_PTR b, LPCWSTR key, BSTR * first, BSTR * second),          \
    (a, b, key, first, second))                                                                              \
  ZV_SLOTS(X, I, 20, 21, 22, 23, 24, 25)                                                                     \
  X(HRESULT, HideContactTip, (DWORD_PTR a, DWORD_PTR b, DWORD_PTR c, DWORD_PTR d, DWORD_PTR e),            \
    (a, b, c, d, e))                                                                                         \
  X(HRESULT, OpenContactChat, (DWORD_PTR a, DWORD_PTR b, LPCWSTR key, DWORD_PTR c, DWORD_PTR d),            \
    (a, b, key, c, d))                                                                                       \
  X(HRESULT, BuildContactMenu, (DWORD_PTR a, DWORD_PTR b, LPCWSTR key, IRZData * out, DWORD_PTR c),         \
    (a, b, key, out, c))                                                                                     \
  ZV_SLOTS(X, I, 29, 30, 31, 32)                                                                             \
  X(HRESULT, ShowContactTip, (DWORD_PTR a, DWORD_PTR b, LPCWSTR key, IRZData * metadata, DWORD_PTR c),      \
    (a, b, key, metadata, c))                                                                                \
  X(HRESULT, SetContactTipRect, (DWORD_PTR a, DWORD_PTR b, DWORD_PTR c, IRZData * metadata, DWORD_PTR d),   \
    (a, b, c, metadata, d))                                                                                  \
  ZV_SLOTS(X, I, 35, 36)                                                                                     \
  X(HRESULT, DoContactMenuCommand, (DWORD_PTR a, DWORD_PTR b, LPCWSTR key, IRZData * command, DWORD_PTR c), \
    (a, b, key, command, c))                                                                                 \
  ZV_SLOTS(X, I, 38, 39, 40, 41)                                                                             \
  X(HRESULT, AttachLogic, (IUnknown * outer), (outer))
ZV_DECLARE_INTERFACE(ILogic4ZelvoHost, IDispatch, "6F50AACB-357E-4768-9713-72FE7960125F", ZV_METHODS_ILogic4ZelvoHost)

// The handler the recent-contact logic hands out for {D95C8459-...}: nine methods, of
// which only the eighth is asked: IsTempPeerAllowed(uin, service type, out allowed).
#define ZV_METHODS_IRecentLogicHandler(X, I)                                                              \
  ZV_SLOTS(X, I, 1, 2, 3, 4, 5, 6, 7)                                                                     \
  X(HRESULT, IsTempPeerAllowed, (DWORD uin, DWORD serviceType, BOOL * allowed), (uin, serviceType, allowed)) \
  ZV_SLOT(X, I, 9)
ZV_DECLARE_INTERFACE(IRecentLogicHandler, IUnknown, "D95C8459-F41A-4820-875F-83637C407D1B",
                     ZV_METHODS_IRecentLogicHandler)

// A page extension of the host's pages {E094494E-...}: the service object's Init and
// Uninit (zelvo/ZVServiceObject.h; the same object is asked for as either, one dual
// interface), then QueryHandler(iid, two host values, out) for the handler of an
// interface.
#define ZV_METHODS_IPageExt(X, I) \
  X(HRESULT, QueryHandler, (REFIID iid, DWORD_PTR a, DWORD_PTR b, IUnknown * *out), (iid, a, b, out))
ZV_DECLARE_INTERFACE(IPageExt, IZVServiceObject, "E094494E-D336-492A-8037-F9581A01EC78", ZV_METHODS_IPageExt)

// ---------------------------------------------------------------------------------------
// Contact nodes

// The sort record a node of the recent list carries: its size, the rank of the contact's
// status at offset 12 and a text at offset 48, every other byte zero. 52 bytes on the
// 32-bit host; on a 64-bit build the text (one pointer) makes it 56 bytes, which only
// its owner sees.
struct ContactSortRecord {
  DWORD size = 52;
  DWORD reserved1 = 0;
  DWORD reserved2 = 0;
  BYTE rank = 0;
  BYTE reserved3[35] = {};
  CRZStringW text;
};
static_assert(offsetof(ContactSortRecord, rank) == 12, "the rank sits at offset 12");
static_assert(offsetof(ContactSortRecord, text) == 48, "the text sits at offset 48");
static_assert(sizeof(void*) != 4 || sizeof(ContactSortRecord) == 52, "the record is 52 bytes on the 32-bit host");

// A node of the recent list {B145A72A-...}; the host's list and the node logic use its
// own operations (the element operations are the element set's).
//  1. GetItemHeight; 2, 3. as 66, 67; 4, 5 and 6, 7: a byte and a 32-bit value kept for
//  the host; 8, 9. the sort record (the node keeps it and frees it); 21.
//  StartOnlineAnimation; 22, 23. as 69, 70; 26, 27. as 84, 83; 34. SetFlashing; 35, 36.
//  the pressed and hover backgrounds; 43, 44. the visual state (0 normal, 1 hover, 2
//  selected); 62 to 65, 77, 78: no effect; 66, 67. the uin; 68. SetNodeLogic; 69, 70. the
//  size mode (0 to 4) with a relayout flag; 71 to 76: three 32-bit values kept for the
//  host; 79. SetListOption; 80. SetPadding; 81, 82. the head element; 83 to 89: nick,
//  introduction (its text is the tooltip) and status texts; 90. SetIconAnimation(frames,
//  tip); 91, 92. the introduction state; 93, 94. the text colours (COLORREF); 95.
//  SetStatus; 96. a value given to the node and its head; 97, 98. the block mark.
#define ZV_METHODS_IContactNodeHost(X, I)                                             \
  X(HRESULT, GetItemHeight, (LONG * height), (height))                                \
  X(HRESULT, SetNodeUin, (DWORD uin), (uin))                                          \
  X(HRESULT, GetNodeUin, (DWORD * uin), (uin))                                        \
  X(HRESULT, SetHostByte, (BYTE value), (value))                                      \
  X(HRESULT, GetHostByte, (BYTE * value), (value))                                    \
  X(HRESULT, SetHostValue, (DWORD value), (value))                                    \
  X(HRESULT, GetHostValue, (DWORD * value), (value))                                  \
  X(HRESULT, SetSortRecord, (ContactSortRecord * record), (record))                   \
  X(HRESULT, GetSortRecord, (ContactSortRecord * *record), (record))                  \
  ZV_SLOTS(X, I, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20)                          \
  X(HRESULT, StartOnlineAnimation, (), ())                                            \
  X(HRESULT, SetNodeMode, (LONG mode, BOOL relayout), (mode, relayout))               \
  X(HRESULT, GetNodeMode, (LONG * mode), (mode))                                      \
  ZV_SLOTS(X, I, 24, 25)                                                              \
  X(HRESULT, GetNickText, (BSTR * out), (out))                                        \
  X(HRESULT, SetNickText, (LPCWSTR text), (text))                                     \
  ZV_SLOTS(X, I, 28, 29, 30, 31, 32, 33)                                              \
  X(HRESULT, SetFlashing, (BOOL on), (on))                                            \
  X(HRESULT, SetPressedBackground, (IUnknown * element), (element))                   \
  X(HRESULT, SetHoverBackground, (IUnknown * element), (element))                     \
  ZV_SLOTS(X, I, 37, 38, 39, 40, 41, 42)                                              \
  X(HRESULT, GetVisualState, (LONG * state), (state))                                 \
  X(HRESULT, SetVisualState, (BYTE state), (state))                                   \
  ZV_SLOTS(X, I, 45, 46, 47, 48, 49, 50, 51, 52, 53, 54, 55, 56, 57, 58, 59, 60, 61)  \
  ZV_SLOT_ARGS(X, I, 62, (DWORD_PTR value), (value))                                  \
  ZV_SLOT_ARGS(X, I, 63, (DWORD_PTR value), (value))                                  \
  ZV_SLOT_ARGS(X, I, 64, (DWORD_PTR value), (value))                                  \
  ZV_SLOT_ARGS(X, I, 65, (DWORD_PTR value), (value))                                  \
  X(HRESULT, SetUin, (DWORD uin), (uin))                                              \
  X(HRESULT, GetUin, (DWORD * uin), (uin))                                            \
  X(HRESULT, SetNodeLogic, (IUnknown * logic), (logic))                               \
  X(HRESULT, SetMode, (LONG mode, BOOL relayout), (mode, relayout))                   \
  X(HRESULT, GetMode, (LONG * mode), (mode))                                          \
  X(HRESULT, SetHostValue1, (LONG value), (value))                                    \
  X(HRESULT, GetHostValue1, (LONG * value), (value))                                  \
  X(HRESULT, SetHostValue2, (LONG value), (value))                                    \
  X(HRESULT, GetHostValue2, (LONG * value), (value))                                  \
  X(HRESULT, SetHostValue3, (LONG value), (value))                                    \
  X(HRESULT, GetHostValue3, (LONG * value), (value))                                  \
  ZV_SLOT(X, I, 77)                                                                   \
  ZV_SLOT_ARGS(X, I, 78, (DWORD_PTR value), (value))                                  \
  X(HRESULT, SetListOption, (DWORD option), (option))                                 \
  X(HRESULT, SetPadding, (LONG left, LONG top, LONG right, LONG bottom), (left, top, right, bottom)) \
  X(HRESULT, SetHead, (IUnknown * head), (head))                                      \
  X(HRESULT, GetHead, (IUnknown * *head), (head))                                     \
  X(HRESULT, SetNick, (LPCWSTR text), (text))                                         \
  X(HRESULT, GetNick, (BSTR * out), (out))                                            \
  X(HRESULT, SetIntro, (LPCWSTR text), (text))                                        \
  X(HRESULT, GetTooltipText, (BSTR * out), (out))                                     \
  X(HRESULT, SetIntroTip, (LPCWSTR text), (text))                                     \
  X(HRESULT, SetStatusText, (LPCWSTR text), (text))                                   \
  X(HRESULT, GetStatusText, (BSTR * out), (out))                                      \
  X(HRESULT, SetIconAnimation, (IRZArray * frames, LPCWSTR tip), (frames, tip))       \
  X(HRESULT, SetIntroState, (LONG state), (state))                                    \
  X(HRESULT, GetIntroState, (LONG * state), (state))                                  \
  X(HRESULT, SetNickColor, (DWORD color), (color))                                    \
  X(HRESULT, SetIntroColor, (DWORD color), (color))                                   \
  X(HRESULT, SetStatus, (WORD status), (status))                                      \
  X(HRESULT, SetNodeAndHeadValue, (LONG value), (value))                              \
  X(HRESULT, SetPrevented, (BOOL prevented), (prevented))                             \
  X(HRESULT, GetPrevented, (LONG * prevented), (prevented))
ZV_DECLARE_INTERFACE(IContactNodeHost, IUnknown, "B145A72A-D18A-4314-8A1A-CB942FC08039", ZV_METHODS_IContactNodeHost)
// The same table under the node's two other names.
#define ZV_METHODS_IContactNode(X, I)
ZV_DECLARE_INTERFACE(IContactNode, IContactNodeHost, "50D97B18-A503-4852-A959-D84735A42E81", ZV_METHODS_IContactNode)
ZV_DECLARE_INTERFACE(IContactNodeEx, IContactNodeHost, "AB2998E2-BDCB-452B-946D-A638947370E4", ZV_METHODS_IContactNode)

// ---------------------------------------------------------------------------------------
// Events of the host about contacts (the host calls every object registered for them).

// {D1416864-...}: the tray manager took in (1) or let go (2) a waiting message of a main
// type ("buddy") under a key (the uin in decimal).
#define ZV_METHODS_IBuddyListEvt(X, I)                                                               \
  X(HRESULT, OnTrayItemAdded, (LPCWSTR type, DWORD_PTR value, LPCWSTR key), (type, value, key)) \
  X(HRESULT, OnTrayItemRemoved, (LPCWSTR type, DWORD_PTR value, LPCWSTR key), (type, value, key))
ZV_DECLARE_INTERFACE(IBuddyListEvt, IUnknown, "D1416864-BF99-4427-9857-743CC3D10CBA", ZV_METHODS_IBuddyListEvt)

// {D45AB080-...}: the recent list's events, nine methods; the seventh: its list options
// changed.
#define ZV_METHODS_IRecentNodeEvt(X, I)    \
  ZV_SLOTS(X, I, 1, 2, 3, 4, 5, 6)         \
  X(HRESULT, OnListOptionChanged, (), ()) \
  ZV_SLOTS(X, I, 8, 9)
ZV_DECLARE_INTERFACE(IRecentNodeEvt, IUnknown, "D45AB080-AECC-4201-947F-A2A43F42290C", ZV_METHODS_IRecentNodeEvt)

// ---------------------------------------------------------------------------------------
// Services (the plug-in core's objects by GUID)

// The contact data {C3600B4B-...}: values by section and key ("contact", the uin in
// decimal: the contact's type, "zvtmp" for a microblog chat peer). 1. GetValue(section,
// key, out value); 5. RemoveValue(section, value, key).
#define ZV_METHODS_IContactDataService(X, I)                                                         \
  X(HRESULT, GetValue, (LPCWSTR section, LPCWSTR key, BSTR * value), (section, key, value))          \
  ZV_SLOTS(X, I, 2, 3, 4)                                                                            \
  X(HRESULT, RemoveValue, (LPCWSTR section, LPCWSTR value, LPCWSTR key), (section, value, key))
ZV_DECLARE_INTERFACE(IContactDataService, IUnknown, "C3600B4B-BBB5-4E72-BD5D-EFE85F8FA180",
                     ZV_METHODS_IContactDataService)

// The recent list's options {5E8ED316-...}: option 8 is the node mode (a byte) and the
// intro display option (32 bits). The getters write nothing for an option they do not
// hold; the caller presets its variable.
#define ZV_METHODS_IListOptionService(X, I)                                                                  \
  X(HRESULT, GetOptionByte, (DWORD id, BYTE def, BYTE * value, DWORD_PTR reserved), (id, def, value, reserved)) \
  X(HRESULT, GetOptionDWord, (DWORD id, DWORD * value), (id, value))
ZV_DECLARE_INTERFACE(IListOptionService, IUnknown, "5E8ED316-E5D1-4FE4-950F-5A579478A724", ZV_METHODS_IListOptionService)

// The tray manager {9CEA26BA-...}; only its presence is asked.
#define ZV_METHODS_ITrayMgrService(X, I)
ZV_DECLARE_INTERFACE(ITrayMgrService, IUnknown, "9CEA26BA-F39E-4D04-BBE6-9F3896339CAD", ZV_METHODS_ITrayMgrService)

// The message record window {1B80B301-...}: OpenMsgRecord(type, key).
#define ZV_METHODS_IMsgRecordService(X, I) X(HRESULT, OpenMsgRecord, (LPCWSTR type, LPCWSTR key), (type, key))
ZV_DECLARE_INTERFACE(IMsgRecordService, IUnknown, "1B80B301-7A64-4A05-BCF2-A689197D8344", ZV_METHODS_IMsgRecordService)
