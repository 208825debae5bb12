// The self-extracting executable: the loading program's bytes, the setup archive
// setup.1, the file archive files.1 when there is one, and at the very end a 56-byte
// trailer that says where the two archives lie. The build writes it, the loading
// program finds setup.1 through it, the installer finds files.1 through it, and the
// floppy-set run copies its parts onto disks.
#pragma once

#include "SysUtils.h"
#include "routines_ArchiveLayout.h"

#include <cstdint>
#include <functional>

class TNrvnCompress;

// The valid trailer of FileName; IEInstall "Could not read the extraction info from
// the archive file %s when trying to find the correct offset into the self
// extracting file" when the file cannot be read or ends in no valid trailer.
void ReadSelfExtractInfo(const String& fileName, SelfExtractTrailer& trailer);
// The same without the error: false when FileName has no valid trailer.
bool TryReadSelfExtractInfo(const String& fileName, SelfExtractTrailer& trailer);

// Makes SetupExe, a copy of the loading program, self-extracting: Setup1, then Files1
// when that file exists, then the trailer are appended. The result is built beside
// SetupExe and moved over it only when it is complete, so that a failed build
// leaves the plain loading program. A missing Setup1 raises the class library's
// file-open error; a part that cannot be copied in full raises IEInstall "Cannot
// create the self-extracting exe because %s could not be loaded onto %s".
void MakeSelfExtractingExe(const String& setupExe, const String& setup1, const String& files1);

// Bounds an archive reader to files.1 inside the executable: Offset at its first
// byte, ArchiveLength its size. Without files.1 the archive is read from byte 0.
// The header table is read again at the next use.
void SetSelfExtractOffset(TNrvnCompress& compressor, const SelfExtractTrailer& trailer);

// Writes Count bytes of Source from position First into the new file Target (an
// existing one is replaced), in blocks of 8192 bytes, calling AfterBlock after each.
// A target that cannot be made or takes fewer bytes than written raises IEInstall
// with ErrorMessage; a source that gives fewer bytes raises IEInstall "Cannot read
// the file %s". A target left incomplete is deleted again.
void CopyFileRange(const String& source, int64_t first, int64_t count, const String& target,
                   const String& errorMessage, const std::function<void()>& afterBlock = {});
