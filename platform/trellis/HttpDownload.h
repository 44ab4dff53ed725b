// The common library's HTTP downloader: one download at a time into a temporary file
// of the "UserSysTemp:" storage, with the outcome reported to a sink on the UI loop.
//
// Contract for callers:
//  - Download starts a transfer and answers its nonzero id; 0 means nothing was started
//    (an address that is not http or https, a malformed address, a download already
//    running, no temporary storage) and then no completion will come.
//  - Every started download ends in exactly one OnDownloadComplete on the UI loop,
//    unless it is cancelled first (CancelDownload or destruction of the downloader): a
//    cancelled download reports nothing. A refused Download cancels nothing.
//  - The error of the completion is 0 (HTTP 2xx with the body stored in the file),
//    ERRORCODE_NOMODIFIED (HTTP 304, no file) or a failure code > 1: one of the
//    ERRORCODE_ values below for a transfer failure, or the HTTP status for any other
//    status (404, 500, a 3xx without a usable redirect, ...). A failure never leaves a
//    file behind.
//  - After the completion and until the next Download or the downloader's destruction,
//    the response headers (QueryInfo) and the stored file (GetDownloadedFilePath,
//    MoveDownloadFile) of the finished download stay available, also from inside
//    OnDownloadComplete. A stored file that is not moved away is deleted then.
//
// Only http and https addresses are fetched, and redirects are followed to http and
// https only, a bounded number of times. The body is capped, and every transfer has a
// time-out. Loopback addresses never go through a proxy.
//
// Threads: all methods on the UI thread. A worker thread runs the transfer and posts
// the completion into the UI loop; the sink is never called from the worker, never
// after CancelDownload, and never after the downloader is destroyed.
#pragma once

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "com/Types.h"
#include "trellis/RZString.h"

class CRZHttpDownload;

// Result codes of OnDownloadComplete (and the error of OnError).
enum : DWORD {
  ERRORCODE_SUCCESS = 0,
  ERRORCODE_NOMODIFIED = 1,   // HTTP 304
  ERRORCODE_FAILED = 2,       // a failure without a more precise code
  ERRORCODE_CONNECT = 3,      // the server could not be resolved or reached
  ERRORCODE_TIMEOUT = 4,      // the time-out (SetTimeout) ran out
  ERRORCODE_TOOLARGE = 5,     // the body is larger than the cap
  ERRORCODE_REDIRECT = 6,     // too many redirects, or one to a refused scheme
  ERRORCODE_WRITEFILE = 7,    // the temporary file could not be written
  ERRORCODE_BADRESPONSE = 8,  // a malformed or cut-short reply
  ERRORCODE_SECURITY = 9,     // TLS handshake or certificate failure
};
// Any other failure code is an HTTP status (300..999, never 304).

// Receives a downloader's events (SetUIInterface). Each method does nothing by default;
// this downloader raises only OnDownloadComplete. The sink is not owned by the
// downloader and must outlive it or be replaced first.
class CRZHttpDownloadSink {
 public:
  virtual void OnConnecting(CRZHttpDownload* download) { (void)download; }
  virtual void OnConnected(CRZHttpDownload* download) { (void)download; }
  virtual void OnDownloadStart(CRZHttpDownload* download, ULONGLONG totalBytes) {
    (void)download;
    (void)totalBytes;
  }
  virtual void OnProgress(CRZHttpDownload* download, ULONGLONG doneBytes, ULONGLONG totalBytes) {
    (void)download;
    (void)doneBytes;
    (void)totalBytes;
  }
  virtual void OnRedirected(CRZHttpDownload* download, LPCWSTR address) {
    (void)download;
    (void)address;
  }
  virtual void OnError(CRZHttpDownload* download, DWORD error) {
    (void)download;
    (void)error;
  }
  // The download ended with error (see the codes above). The sink may call any method
  // of the downloader here, including Download and destroying the downloader's owner.
  virtual void OnDownloadComplete(CRZHttpDownload* download, DWORD error) {
    (void)download;
    (void)error;
  }

 protected:
  CRZHttpDownloadSink() = default;
  virtual ~CRZHttpDownloadSink() = default;
};

class CRZHttpDownload {
 public:
  // The body cap when Download is given none, and the default time-out.
  static constexpr ULONGLONG kDefaultMaxBytes = 32ull << 20;
  static constexpr DWORD kDefaultTimeoutMs = 60000;
  // Redirects followed before the download fails with ERRORCODE_REDIRECT.
  static constexpr long kMaxRedirects = 5;

  CRZHttpDownload();
  // Cancels a running download: its completion is never delivered.
  ~CRZHttpDownload();
  CRZHttpDownload(const CRZHttpDownload&) = delete;
  CRZHttpDownload& operator=(const CRZHttpDownload&) = delete;

  // The sink of the completions (not owned; null for none).
  void SetUIInterface(CRZHttpDownloadSink* sink);
  CRZHttpDownloadSink* GetUIInterface() const { return m_sink; }

  // TRUE: use the system's proxy settings (here the http_proxy / https_proxy / all_proxy
  // environment variables, no_proxy honoured). FALSE (the default): connect directly.
  // Loopback addresses (127.0.0.1, localhost, ::1) are always fetched directly. Applies
  // to downloads started afterwards.
  void SetUseIEProxy(BOOL use);
  // The time-out of the whole transfer in milliseconds (0: the default). Applies to
  // downloads started afterwards.
  void SetTimeout(DWORD ms);

  // Starts fetching address into a new temporary file. Answers the download's nonzero
  // id, or 0 when nothing was started (see the contract above).
  //  ifModifiedSince: seconds since 1970 (UTC) for an If-Modified-Since request, 0 for
  //    none; a server that finds the resource unchanged answers 304 (ERRORCODE_NOMODIFIED).
  //  extraHeaders: further request header lines ("Name: value"), separated by CR/LF;
  //    null or empty for none. Lines without a name are dropped.
  //  flags: none is defined; pass 0.
  //  maxBytes: the body cap (0: kDefaultMaxBytes); a larger body fails with
  //    ERRORCODE_TOOLARGE.
  DWORD Download(LPCWSTR address, ULONGLONG ifModifiedSince = 0, LPCWSTR extraHeaders = nullptr, DWORD flags = 0,
                 ULONGLONG maxBytes = 0);
  // Stops the running download, if any, and deletes its partial file; no completion is
  // delivered for it. Idempotent; the results of a download that already completed stay.
  void CancelDownload();
  // TRUE from a successful Download until its completion is delivered or it is cancelled.
  BOOL IsDownloading() const;

  // The storage name of the stored file of the last completed download (after a
  // MoveDownloadFile, its new name); empty when there is none.
  CRZStringW GetDownloadedFilePath() const;
  // Moves the stored file to the storage name target; with replace, an existing file of
  // that name is replaced, without it the move fails when target exists. The folder of
  // target must exist. FALSE when there is no stored file or the move fails (the file
  // then stays where it was).
  BOOL MoveDownloadFile(LPCWSTR target, BOOL replace);
  // The value of the index-th header called name (letter case ignored; index counts
  // from 1, 0 is taken as 1) of the final response of the last completed download,
  // without surrounding white space. FALSE (value emptied) when there is none.
  BOOL QueryInfo(LPCWSTR name, CRZStringW& value, DWORD index);
  // The HTTP status of the final response of the last completed download; 0 when none.
  DWORD GetStatusCode() const { return m_status; }
  // The address the last completed download ended at, after redirects.
  CRZStringW GetEffectiveUrl() const { return m_effectiveUrl; }

  struct Job;  // one transfer, shared by the downloader, its worker and its posted completion

 private:
  void Deliver(const std::shared_ptr<Job>& job);
  void DropResults();
  void StopJob();

  CRZHttpDownloadSink* m_sink = nullptr;
  bool m_useProxy = false;
  DWORD m_timeoutMs = kDefaultTimeoutMs;
  std::shared_ptr<Job> m_job;  // the running download, or the one whose completion is in flight
  // Results of the last completed download.
  CRZStringW m_file;    // storage name of the stored file; empty when none
  CRZStringW m_folder;  // the download's own temporary folder, removed with the file
  std::vector<std::pair<std::string, std::string>> m_headers;
  DWORD m_status = 0;
  CRZStringW m_effectiveUrl;
};
