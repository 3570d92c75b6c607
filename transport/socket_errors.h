/*
 * Named Windows Sockets error codes that every backend reports and that callers compare against
 * LastError(). TUdpBase tests kWsaEMsgSize most often: SendDatagramTo turns it into
 * EPackageSizeTooBig, and DiscardPendingDatagrams counts a datagram as dropped despite it.
 * kWsaNotInitialised is the code a library call carries when the socket library is not loaded.
 */
#pragma once

// Socket error codes. Every backend reports failures in the Windows Sockets numbering, so the
// messages and the callers' checks (10040 above all) are the same on every platform.

#include <cstdint>

namespace tessaly {

// The Windows Sockets codes of the BSD errors are this plus the BSD number.
inline constexpr std::int32_t kWsaBaseErr = 10000;
// The BSD-derived codes run from kWsaBaseErr + 4 to kWsaBaseErr + 71, with gaps where no code is
// named; kWsaEMsgSize, for instance, is kWsaBaseErr + 40.
inline constexpr std::int32_t kWsaEIntr = 10004;
inline constexpr std::int32_t kWsaEBadF = 10009;
inline constexpr std::int32_t kWsaEAcces = 10013;
inline constexpr std::int32_t kWsaEFault = 10014;
inline constexpr std::int32_t kWsaEInval = 10022;
inline constexpr std::int32_t kWsaEMFile = 10024;
inline constexpr std::int32_t kWsaEWouldBlock = 10035;
inline constexpr std::int32_t kWsaEInProgress = 10036;
inline constexpr std::int32_t kWsaEAlready = 10037;
inline constexpr std::int32_t kWsaENotSock = 10038;
inline constexpr std::int32_t kWsaEDestAddrReq = 10039;
inline constexpr std::int32_t kWsaEMsgSize = 10040;
inline constexpr std::int32_t kWsaEProtoType = 10041;
inline constexpr std::int32_t kWsaENoProtoOpt = 10042;
inline constexpr std::int32_t kWsaEProtoNoSupport = 10043;
inline constexpr std::int32_t kWsaESocktNoSupport = 10044;
inline constexpr std::int32_t kWsaEOpNotSupp = 10045;
inline constexpr std::int32_t kWsaEPfNoSupport = 10046;
inline constexpr std::int32_t kWsaEAfNoSupport = 10047;
inline constexpr std::int32_t kWsaEAddrInUse = 10048;
inline constexpr std::int32_t kWsaEAddrNotAvail = 10049;
inline constexpr std::int32_t kWsaENetDown = 10050;
inline constexpr std::int32_t kWsaENetUnreach = 10051;
inline constexpr std::int32_t kWsaENetReset = 10052;
inline constexpr std::int32_t kWsaEConnAborted = 10053;
inline constexpr std::int32_t kWsaEConnReset = 10054;
inline constexpr std::int32_t kWsaENoBufs = 10055;
inline constexpr std::int32_t kWsaEIsConn = 10056;
inline constexpr std::int32_t kWsaENotConn = 10057;
inline constexpr std::int32_t kWsaEShutdown = 10058;
inline constexpr std::int32_t kWsaETooManyRefs = 10059;
inline constexpr std::int32_t kWsaETimedOut = 10060;
inline constexpr std::int32_t kWsaEConnRefused = 10061;
inline constexpr std::int32_t kWsaELoop = 10062;
inline constexpr std::int32_t kWsaENameTooLong = 10063;
inline constexpr std::int32_t kWsaEHostDown = 10064;
inline constexpr std::int32_t kWsaEHostUnreach = 10065;
inline constexpr std::int32_t kWsaENotEmpty = 10066;
inline constexpr std::int32_t kWsaEProcLim = 10067;
inline constexpr std::int32_t kWsaEUsers = 10068;
inline constexpr std::int32_t kWsaEDQuot = 10069;
inline constexpr std::int32_t kWsaEStale = 10070;
inline constexpr std::int32_t kWsaERemote = 10071;
// Outside the BSD-derived run; TSocketLibraryCore::Bind attaches it to EWS2StubError when an entry
// point is called before the library is loaded.
inline constexpr std::int32_t kWsaNotInitialised = 10093;

// Name lookup failures.
inline constexpr std::int32_t kWsaHostNotFound = 11001;
// These lookup codes sit in a separate range from 11001, so they are not kWsaBaseErr plus a BSD
// number.
inline constexpr std::int32_t kWsaTryAgain = 11002;
inline constexpr std::int32_t kWsaNoRecovery = 11003;
inline constexpr std::int32_t kWsaNoData = 11004;

}  // namespace tessaly
