// The host's message manager: the tree of stored conversations that it shows, its
// message-manager objects (one per kind of conversation) with their root nodes, the
// nodes of the tree with their record objects, the history of stored conversations, the
// contact-information requests of its chat windows, and the extension points through
// which a plug-in adds a kind of conversation.
//
// Positions are counted from 1 after IUnknown's three methods; the dual interfaces
// (IChatMsgObjMgr, IChatMsgNode) follow IDispatch, whose four methods are positions 1 to
// 4. Positions nobody uses are placeholders.
#pragma once

#include "com/Com.h"
#include "com/MethodList.h"
#include "trellis/RZData.h"

struct IChatMsgNode;

// A message-manager object {DA3740EE-...}; the host's default object keeps the root node.
//  5. AttachMsgMgr: a module object hands itself to its default object (not referenced);
//  10, 11. GetRootNodeObject / SetRootNodeObject: the root node the object keeps (one
//      reference handed out; failure when it keeps none);
//  13. GetRootNode(out, create, fill): the root as the message manager asks for it.
#define ZV_METHODS_IChatMsgObjMgr(X, I)                                                       \
  X(HRESULT, AttachMsgMgr, (IUnknown * outer), (outer))                                       \
  ZV_SLOTS(X, I, 6, 7, 8, 9)                                                                  \
  X(HRESULT, GetRootNodeObject, (IChatMsgNode * *out), (out))                                 \
  X(HRESULT, SetRootNodeObject, (IChatMsgNode * root), (root))                                \
  ZV_SLOT(X, I, 12)                                                                           \
  X(HRESULT, GetRootNode, (IChatMsgNode * *out, BOOL create, BOOL fill), (out, create, fill)) \
  ZV_SLOT(X, I, 14)
ZV_DECLARE_INTERFACE(IChatMsgObjMgr, IDispatch, "DA3740EE-AB9D-4ED3-939B-046A5CF0E97B", ZV_METHODS_IChatMsgObjMgr)

// What every object of the message manager answers besides its own interface.
ZV_INTERFACE(IMsgMgrObject, IUnknown, "9F64B060-8787-44C7-B624-FF2F8825C970")
ZV_INTERFACE_END

// A node of the tree {FFFB88F1-...}; the host's default object keeps its key, type,
// parent and children.
//  5. AttachMsgNode: a module node hands itself to its default object (not referenced);
//  7. InitMsgNode(parent or null, type, key, 0): names the node and files it under its
//     parent, which then keeps it (one reference);
//  8. GetMsgRecordObject(out, argument): the record object that shows the node's messages;
//  10. GetMenuItems: the node's context menu, an array of bags {"nMenuId", "strMenuName"};
//  13. FindChildNode(key, 0, out): the child filed under key (one reference), failure
//      when there is none;
//  14. AddChildNode: the host's filing of a child under this node (InitMsgNode calls it
//      on the parent; a module node forwards it);
//  20 to 26, 32 to 35: the node's texts and numbers; a module node answers them for its
//  kind of conversation.
#define ZV_METHODS_IChatMsgNode(X, I)                                                                \
  X(HRESULT, AttachMsgNode, (IUnknown * outer), (outer))                                             \
  ZV_SLOT(X, I, 6)                                                                                   \
  X(HRESULT, InitMsgNode, (IChatMsgNode * parent, LPCWSTR type, LPCWSTR key, DWORD_PTR value),      \
    (parent, type, key, value))                                                                      \
  X(HRESULT, GetMsgRecordObject, (IUnknown * *out, DWORD_PTR argument), (out, argument))             \
  ZV_SLOT(X, I, 9)                                                                                   \
  X(HRESULT, GetMenuItems, (IRZArray * *out), (out))                                                 \
  ZV_SLOTS(X, I, 11, 12)                                                                             \
  X(HRESULT, FindChildNode, (LPCWSTR key, DWORD_PTR value, IChatMsgNode * *out), (key, value, out)) \
  X(HRESULT, AddChildNode, (IChatMsgNode * child), (child))                                          \
  ZV_SLOTS(X, I, 15, 16, 17, 18, 19)                                                                 \
  X(HRESULT, GetIconPath, (BSTR * out), (out))                                                       \
  X(HRESULT, GetMsgMgrType, (BSTR * out), (out))                                                     \
  X(HRESULT, GetContactKey, (BSTR * out), (out))                                                     \
  X(HRESULT, GetNodeKey, (DWORD_PTR value, BSTR * out), (value, out))                                \
  X(HRESULT, GetDisplayName, (BSTR * out), (out))                                                    \
  X(HRESULT, GetNodeRemark, (BSTR * out), (out))                                                     \
  X(HRESULT, GetShowName, (DWORD_PTR value, BSTR * out), (value, out))                               \
  ZV_SLOTS(X, I, 27, 28, 29, 30, 31)                                                                 \
  X(HRESULT, GetNodeNumber, (DWORD * out), (out))                                                    \
  X(HRESULT, GetUserName, (DWORD uin, BSTR * out, DWORD_PTR value), (uin, out, value))               \
  X(HRESULT, GetUserNick, (DWORD uin, BSTR * out), (uin, out))                                       \
  X(HRESULT, GetChatWithText, (BSTR * out), (out))                                                   \
  ZV_SLOT(X, I, 36)
ZV_DECLARE_INTERFACE(IChatMsgNode, IDispatch, "FFFB88F1-88B9-4F62-97B6-4D0619B42888", ZV_METHODS_IChatMsgNode)

// The record object of a node {67CAEAF2-...} (class = interface): InitRecord(type, node,
// contact key, argument) ties it to the node's stored messages.
#define ZV_METHODS_IMsgRecordObject(X, I)                                                    \
  X(HRESULT, InitRecord, (LPCWSTR type, IUnknown * node, LPCWSTR key, DWORD_PTR argument), \
    (type, node, key, argument))
ZV_DECLARE_INTERFACE(IMsgRecordObject, IUnknown, "67CAEAF2-69DA-4374-BE38-149E747041D9", ZV_METHODS_IMsgRecordObject)

// The host's history of stored conversations {EB53EC98-...}: GetHistoryKeys(type, out):
// an array of texts, one per stored conversation of that kind (the peer's uin in decimal).
#define ZV_METHODS_IMsgHistoryService(X, I) \
  X(HRESULT, GetHistoryKeys, (LPCWSTR type, IRZArray * *out), (type, out))
ZV_DECLARE_INTERFACE(IMsgHistoryService, IUnknown, "EB53EC98-ED11-49EE-B478-FAA157C60EA3",
                     ZV_METHODS_IMsgHistoryService)

// The host's requests for a contact's information {07DCB229-...}.
#define ZV_METHODS_IContactInfoRequestService(X, I) X(HRESULT, RequestContactInfo, (DWORD uin), (uin))
ZV_DECLARE_INTERFACE(IContactInfoRequestService, IUnknown, "07DCB229-1C46-48CD-9E5D-5C3DA5E1E758",
                     ZV_METHODS_IContactInfoRequestService)

// The message manager asks each message-manager object for its name {653EF87F-...}:
// (name, type name, kind value).
#define ZV_METHODS_IMsgMgrObjEvt(X, I) \
  X(HRESULT, OnQueryMsgMgrInfo, (BSTR * name, BSTR * type, DWORD * value), (name, type, value))
ZV_DECLARE_INTERFACE(IMsgMgrObjEvt, IUnknown, "653EF87F-9EA1-4315-A030-C4A6E8399353", ZV_METHODS_IMsgMgrObjEvt)

// The listeners of the tree {163E6CCA-...}, broadcast under "OnInsert": a root node was
// inserted.
#define ZV_METHODS_IMsgMgrNodeExtEvt(X, I) X(HRESULT, OnInsert, (IUnknown * root), (root))
ZV_DECLARE_INTERFACE(IMsgMgrNodeExtEvt, IUnknown, "163E6CCA-5A4D-4825-AB45-8AE589D8B10A", ZV_METHODS_IMsgMgrNodeExtEvt)

// ---------------------------------------------------------------------------------------
// Handlers of the message manager's extension points (an entry hands one to the host).

// {64BF62E0-...}: the host's list of message managers (an array of bags) to append to.
#define ZV_METHODS_ICreateMsgMgrHandler(X, I) \
  X(HRESULT, CreateMsgMgr, (DWORD_PTR value, IRZArray * list), (value, list))
ZV_DECLARE_INTERFACE(ICreateMsgMgrHandler, IUnknown, "64BF62E0-5DBC-46C4-9E3E-5CEA65C981F9",
                     ZV_METHODS_ICreateMsgMgrHandler)

// {112C35D8-...}: whether a chat window with uin shows its message-manager button
// (*show: in, the host's answer so far; out, the answer).
#define ZV_METHODS_IHideMsgMgrBtnHandler(X, I) X(HRESULT, QueryMsgMgrBtn, (DWORD uin, BOOL * show), (uin, show))
ZV_DECLARE_INTERFACE(IHideMsgMgrBtnHandler, IUnknown, "112C35D8-F623-4187-8A22-8C302E4C0441",
                     ZV_METHODS_IHideMsgMgrBtnHandler)

// {22CEE0A4-...}: a chat window asks for its peer's contact information.
#define ZV_METHODS_IZVContactInfoHandler(X, I) X(HRESULT, RequestContactInfo, (DWORD uin), (uin))
ZV_DECLARE_INTERFACE(IZVContactInfoHandler, IUnknown, "22CEE0A4-0EF2-4F66-949E-A997BD91B573",
                     ZV_METHODS_IZVContactInfoHandler)

// {2BEE8804-...}: the nodes of chats being recorded.
//  1. CreateMsgNode(request, out node): a node for the request {"bsKeyCreateMsgNode",
//     "bsTypeCreateMsgNode", "bForceChange"}; *out untouched when the handler makes none;
//  2. IsMsgNodeContact(uin, out flag); 3. OpenMsgNodeChat(type, uin);
//  4. ShowMsgNodeUser(type, uin, out handled).
#define ZV_METHODS_ICreateMsgNodeHandler(X, I)                                                         \
  X(HRESULT, CreateMsgNode, (IRZData * request, IUnknown * *out), (request, out))                      \
  X(HRESULT, IsMsgNodeContact, (DWORD uin, DWORD * flag), (uin, flag))                                 \
  X(HRESULT, OpenMsgNodeChat, (LPCWSTR type, DWORD uin), (type, uin))                                  \
  X(HRESULT, ShowMsgNodeUser, (LPCWSTR type, DWORD uin, DWORD * handled), (type, uin, handled))
ZV_DECLARE_INTERFACE(ICreateMsgNodeHandler, IUnknown, "2BEE8804-6B7B-4F1A-B0E3-DEBFBC37BEE5",
                     ZV_METHODS_ICreateMsgNodeHandler)
