// The request commands of the Dropbox external and what they share with its set-up.
#pragma once

#include "externals/support/vx_glue.h"
#include "externals/tolvDropbox/dropbox_controller.h"

#include <memory>
#include <string>

// The external's one controller, from the first set-up until the external is finalised.
extern std::shared_ptr<DropboxController> gDropbox;

constexpr const char* kNotSetUp = "tolvDropboxSetup not yet called";

// The controller with the caller as the receiver of its messages, or null with the handler's error raised.
DropboxController* DropboxForRequest();

inline constexpr VXEnumWord kThumbnailWords[] = {{"xs", 0}, {"s", 1}, {"m", 2}, {"l", 3}, {"xl", 4}};

void tolvDropboxLoadAccountInfo();
void tolvDropboxUpload(VXString pFileName, VXString pDropboxPath, VXString pLocalPath, VXString pParentRev);
void tolvDropboxCancelUpload(VXString pDropboxPath);
void tolvDropboxDownload(VXString pDropboxPath, VXString pLocalPath, VXString pRev);
void tolvDropboxCancelDownload(VXString pDropboxPath);
void tolvDropboxLoadMetadata(VXString pDropboxPath);
void tolvDropboxCreateFolder(VXString pDropboxPath);
void tolvDropboxDelete(VXString pDropboxPath);
void tolvDropboxCopy(VXString pDropboxFromPath, VXString pDropboxToPath);
void tolvDropboxMove(VXString pDropboxFromPath, VXString pDropboxToPath);
void tolvDropboxLoadRevisions(VXString pDropboxPath, int32_t pLimit);
void tolvDropboxRestore(VXString pDropboxPath, VXString pRev);
void tolvDropboxLoadSharableURL(VXString pDropboxPath);
void tolvDropboxLoadStreamableURL(VXString pDropboxPath);
void tolvDropboxLoadSearch(VXString pDropboxPath, VXString pKeyword);
void tolvDropboxLoadThumbnail(VXString pDropboxPath, VXString pLocalPath, VXEnum<kThumbnailWords> pSize);
void tolvDropboxCancelThumbnailLoad(VXString pDropboxPath, VXEnum<kThumbnailWords> pSize);
void tolvDropboxLoadDelta(VXData pCursor);
