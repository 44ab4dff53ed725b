// Host services reached by GUID through the plug-in core that several callers share.
#pragma once

#include "com/MethodList.h"
#include "trellis/RZCore.h"

// Numbered host options. Methods 13 and 14 are called; the others are placeholders.
// 13. QueryOption: value is a 32-bit variable that the caller presets; the service writes
//     only the option's own width into it (option 520 is one byte, the others 32 bits).
// 14. SetOptionValue: the option's new value (the service keeps the option's own width).
#define ZV_METHODS_IHostOptionService(X, I)                                             \
  ZV_SLOTS(X, I, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12)                                 \
  X(HRESULT, QueryOption, (DWORD id, DWORD subId, DWORD * value), (id, subId, value)) \
  X(HRESULT, SetOptionValue, (DWORD id, DWORD subId, DWORD value), (id, subId, value))
ZV_DECLARE_INTERFACE(IHostOptionService, IUnknown, "D627884D-0915-41A0-8A8A-152116C658F6",
                     ZV_METHODS_IHostOptionService)

// The per-user data store: named sections of records whose entries are data bags, kept
// by the host for the logged-in user. Entries are the store's own bags: what a caller
// sets in one is stored.
//  IUserDataStore 8. OpenSection(name, flags, capacity, out section): opens the section
//     (made when missing; callers pass 0 and 64).
//  IUserDataRecordSet 3. OpenRecord(name, out record): opens or creates a record.
//  IUserDataRecord 9. CreateEntry(name, out bag): opens the entry, made when missing;
//     10. OpenEntry(name, out bag): opens an existing entry only (E_FAIL when missing).
#define ZV_METHODS_IUserDataRecord(X, I)                               \
  ZV_SLOTS(X, I, 1, 2, 3, 4, 5, 6, 7, 8)                               \
  X(HRESULT, CreateEntry, (LPCWSTR name, IRZData * *out), (name, out)) \
  X(HRESULT, OpenEntry, (LPCWSTR name, IRZData * *out), (name, out))
ZV_DECLARE_INTERFACE(IUserDataRecord, IUnknown, "3A7C5E21-6B84-4F1D-9C2E-81D0F5B6A947", ZV_METHODS_IUserDataRecord)

#define ZV_METHODS_IUserDataRecordSet(X, I) \
  ZV_SLOTS(X, I, 1, 2)                      \
  X(HRESULT, OpenRecord, (LPCWSTR name, IUserDataRecord * *out), (name, out))
ZV_DECLARE_INTERFACE(IUserDataRecordSet, IUnknown, "C94B2D07-1E6F-4A38-B5D2-7E08A3F1C692",
                     ZV_METHODS_IUserDataRecordSet)

#define ZV_METHODS_IUserDataStore(X, I)                                                           \
  ZV_SLOTS(X, I, 1, 2, 3, 4, 5, 6, 7)                                                             \
  X(HRESULT, OpenSection, (LPCWSTR name, DWORD flags, DWORD capacity, IUserDataRecordSet * *out), \
    (name, flags, capacity, out))
ZV_DECLARE_INTERFACE(IUserDataStore, IUnknown, "36E6FF01-0B47-460C-83F8-D7FE4628D3EE", ZV_METHODS_IUserDataStore)
