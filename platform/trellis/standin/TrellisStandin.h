// Control surface of the common library's stand-in, for the stand-in host and tests:
// the storage root and prefix table of the file system, the string bundle, the
// configuration bags, the server-regulated time, the log, the shutdown queue and the
// codecs of the data reports.
// Plain C++; module code never includes this header. Thread-safe.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "trellis/DataReport.h"
#include "trellis/RZData.h"

namespace TrellisStandin {

// ---- Storages (FS) ----------------------------------------------------------------
// The local folder under which storages live; empty when none is set. Without a root
// only "OSRoot:" and mounted file systems resolve.
void SetStorageRoot(const std::string& localPath);
void ClearStorageRoot();
std::string StorageRoot();
// Maps prefix (with its colon, e.g. u"res:") to a folder: a relative folder lies under
// the storage root, an absolute one is used as it is. Replaces an earlier mapping.
void SetStoragePrefix(const std::u16string& prefix, const std::string& folder);
void RemoveStoragePrefix(const std::u16string& prefix);
void ClearStoragePrefixes();
// The host's own storages, each in a folder of the prefix's name without the colon:
// res:, xtml:, sysres:, sysxtml:, platformres:, UserDataImage:, GlobalDataMisc:,
// UserSysTemp:, UserSysWinTemp:.
void AddDefaultStorages();
// A plug-in's "<id>res:" and "<id>xtml:", in "plugins/<id>/res" and "plugins/<id>/xtml".
void AddPluginStorages(const std::u16string& pluginId);
// Unmounts every file system mounted with FS::AddFileSystem.
void UnmountAllFileSystems();

// ---- String bundle ----------------------------------------------------------------
// Texts by full bundle key ("<plugin id>:<key>"). A text handed out stays valid until
// Reset or ClearBundle, even when its key is set again.
void SetBundleString(const std::u16string& key, const std::u16string& text);
void RemoveBundleString(const std::u16string& key);
void ClearBundle();

// ---- Module configuration ---------------------------------------------------------
// Stores a deep copy of bag under (config, field); null removes it. Callers of
// ModuleConfig::GetConfigFieldData get deep copies in turn.
bool SetConfigFieldData(const std::u16string& config, const std::u16string& field, IRZData* bag);
void ClearConfig();

// ---- Time -------------------------------------------------------------------------
// The value Util::Time::GetRegulatedTime answers (seconds since 1970; 0 = unknown).
void SetRegulatedTime(std::uint64_t seconds);

// ---- Log --------------------------------------------------------------------------
// Every entry is kept here and, while a storage root is set, appended as one UTF-8 line
// to "<root>/zvmisc.log": "<level> <line> <file> <func> [<tag>] <text>", with CR, LF and
// backslash in the texts written as \r, \n and \\ so that one entry is one line.
struct LogLine {
  LONG level = 0;
  DWORD line = 0;
  std::u16string file;
  std::u16string func;
  std::u16string tag;
  std::u16string text;
};
// The entries written with RZLog_DoRZLogVW, in order.
std::vector<LogLine> LogLines();
void ClearLog();

// ---- Shutdown queue ---------------------------------------------------------------
// Runs the functions queued with Util::Misc::AddToDeadQueue, lower order first and equal
// orders in queuing order, each once; the queue is empty afterwards. Functions queued
// while it runs run in the same call, after the others.
void RunDeadQueue();
std::size_t DeadQueueSize();

// ---- Data reports (Util::DataReport) ---------------------------------------------
// The codec registered for reportId (null when none) and the flag it was registered with.
ComPtr<IRZDataReportCodecExt> ReportCodec(DWORD reportId, DWORD* flag = nullptr);
std::size_t ReportCodecCount();
// The report reportId as the service sends it: the registered codec's records of the
// values set so far. E_FAIL without a codec; otherwise the codec's CodecTLV result.
HRESULT EncodeReport(DWORD reportId, std::vector<BYTE>* bytes);
// Every codec released and every value dropped.
void ResetReports();

// ---- Everything -------------------------------------------------------------------
// A fresh world: no storage root, no prefixes, no mounted file systems, an empty bundle,
// no configuration, regulated time 0, an empty log, no report codec or value, and the
// shutdown queue dropped without running it.
void Reset();

}  // namespace TrellisStandin
