// Step codes: the number of the stage under way, stored in the run before the stage acts, so
// that the error report (SERROR.DAT, "FUBAR Number:") can name the stage that failed.
//
// A stage and its test use these names, never the bare numbers. A family of codes (1300 and its
// sub-steps 1310-1330) keeps the hundreds of its stage.
#pragma once

#include <array>

namespace sift::step {

// Start-up.
inline constexpr int kInstallErrorTrap = 100;
// Each start-up stage takes its own hundred and its sub-steps the tens after it: 300 with 310, 400
// with 410, 500 with 510 and 520, 700 with 710, 800 with 810 and 820.
inline constexpr int kCreateLists = 200;
inline constexpr int kReadCommandLine = 300;
inline constexpr int kClaimUpload = 310;  // the upload found, PCBFail.Txt written
inline constexpr int kLocatePcboardSys = 400;
inline constexpr int kReadPcboardSys = 410;
inline constexpr int kChooseConfigFile = 500;
inline constexpr int kReadConfigFile = 510;
// The key named is the one held in the run's config_key.
inline constexpr int kLookUpConfigKey = 520;  // the error report also names the key
inline constexpr int kPrepareRun = 600;       // door type, work directory
inline constexpr int kLocatePcboardDat = 700;
inline constexpr int kReadPcboardDat = 710;
inline constexpr int kReadUpdescDescription = 800;
inline constexpr int kReadDoorNam = 810;
inline constexpr int kLocateCallerLog = 820;
inline constexpr int kOpenCallerLine = 900;
inline constexpr int kDrawFrame = 1000;
inline constexpr int kShowUpload = 1100;
// 1150 keeps the program check inside the hundred of kShowUpload and below kClassify, where the
// test sequence begins.
inline constexpr int kCheckPrograms = 1150;  // every configured program can be started

// The test sequence.
inline constexpr int kClassify = 1200;
// The archive-type sub-steps follow one pattern here and in the embedded-archive, add-file and
// delete-member families: ZIP at +10, LZH at +20, ARJ at +30.
inline constexpr int kIntegrity = 1300;
inline constexpr int kIntegrityZip = 1310;
inline constexpr int kIntegrityLzh = 1320;
inline constexpr int kIntegrityArj = 1330;
// The family goes on past the archive types: 1340 and 1350 stay in the integrity stage's hundred.
inline constexpr int kNothingUnpacked = 1340;
inline constexpr int kCrcRejection = 1350;  // also the description files after unpacking
inline constexpr int kTrashcan = 1400;
inline constexpr int kTrashcanDescription = 1410;
inline constexpr int kTrashcanFileIdDiz = 1420;
// A rejection takes the last tens of its test's hundred, as at 1510, 1710, 1810, 2110 and 2540.
inline constexpr int kTrashcanRejection = 1430;
inline constexpr int kAgeCheck = 1500;
inline constexpr int kAgeRejection = 1510;
inline constexpr int kEmbeddedArchives = 1600;
inline constexpr int kEmbeddedZip = 1610;  // also the embedded-CRC rejection
inline constexpr int kEmbeddedLzh = 1620;
inline constexpr int kEmbeddedArj = 1630;
inline constexpr int kDiskImages = 1700;
inline constexpr int kDiskImageRejection = 1710;
inline constexpr int kVirusScan = 1800;
inline constexpr int kVirusRejection = 1810;
inline constexpr int kAdvertising = 1900;
inline constexpr int kAdvertisingByCrc = 1910;
inline constexpr int kAdvertisingByName = 1920;
// Where the door type matters, PCBoard takes +10 and ProDOOR +20, as here and at 2200 and 3600.
inline constexpr int kFileIdDizDescription = 2000;
inline constexpr int kFileIdDizPcboard = 2010;
inline constexpr int kFileIdDizProdoor = 2020;
inline constexpr int kGifTest = 2100;
inline constexpr int kGifRejection = 2110;
inline constexpr int kDateLine = 2200;
inline constexpr int kDateLinePcboard = 2210;
inline constexpr int kDateLineProdoor = 2220;
inline constexpr int kAddFile = 2300;
inline constexpr int kAddFileZip = 2310;
inline constexpr int kAddFileLzh = 2320;
inline constexpr int kAddFileArj = 2330;
inline constexpr int kPassBanner = 2400;
inline constexpr int kPassBannerFileIdDiz = 2410;
// The pass banner has no LZH sub-step: ZIP is 2420 and ARJ 2430, after the FILE_ID.DIZ step at
// 2410.
inline constexpr int kPassBannerZip = 2420;
inline constexpr int kPassBannerArj = 2430;
inline constexpr int kDuplicateCheck = 2500;
// The duplicate check's sub-steps start at 2530; 2510 and 2520 are not taken.
inline constexpr int kDuplicateCheckRun = 2530;
inline constexpr int kDuplicateRejection = 2540;
// The last code of the test sequence; the end of a run begins at 2800.
inline constexpr int kUnacceptedFormat = 2600;

// The end of a run.
inline constexpr int kEndWorkDirectory = 2800;
// Each end step has a hundred of its own and no sub-steps.
inline constexpr int kEndCallerLine = 2900;
inline constexpr int kEndScreen = 3000;

// The error report.
inline constexpr int kReportCallerLog = 3200;
// The work-directory part of the report has sub-steps through 3350, holding the upload among them,
// before the services start at 3400.
inline constexpr int kReportWorkDirectory = 3300;
inline constexpr int kReportWorkDirectoryStays = 3310;
inline constexpr int kReportLateCallerLog = 3320;
inline constexpr int kReportCallerLine = 3330;
inline constexpr int kReportExit = 3340;
inline constexpr int kHoldUpload = 3350;  // the upload held for the sysop

// Services that stages call.
inline constexpr int kSaveScreen = 3400;
// Services take hundreds above every stage code, from 3400 to 4200.
inline constexpr int kRestoreScreen = 3500;
inline constexpr int kMarkDescription = 3600;
inline constexpr int kMarkDescriptionPcboard = 3610;
inline constexpr int kMarkDescriptionProdoor = 3620;
// RunToolInWindow and WipeWorkDirectory both start programs through RunTool.
inline constexpr int kRunTool = 3700;
inline constexpr int kMemoryDisplay = 3800;
inline constexpr int kDeleteMember = 3900;
inline constexpr int kDeleteMemberZip = 3910;
inline constexpr int kDeleteMemberLzh = 3920;
inline constexpr int kDeleteMemberArj = 3930;
inline constexpr int kArchiveComment = 4000;
// The archive-comment family splits by what it does (build, macros, FILE_ID.DIZ) at 4010-4030 and
// by archive type at 4040 and 4060, with no LZH step and 4050 not taken.
inline constexpr int kCommentBuild = 4010;
inline constexpr int kCommentMacros = 4020;
inline constexpr int kCommentFileIdDiz = 4030;
inline constexpr int kCommentZip = 4040;
inline constexpr int kCommentArj = 4060;
// kExpandMacros is its own service at 4100, apart from the comment's macro step at 4020.
inline constexpr int kExpandMacros = 4100;
inline constexpr int kPostMessage = 4200;
// Posting a message has seven sub-steps, 4210 to 4270, for the template, the message base and its
// index.
inline constexpr int kPostOpenTemplate = 4210;
inline constexpr int kPostExpandTemplate = 4220;
inline constexpr int kPostFindMessageBase = 4230;
inline constexpr int kPostOpenMessageBase = 4240;
inline constexpr int kPostWriteMessage = 4250;
inline constexpr int kPostOpenIndex = 4260;
// The highest code; a code added anywhere in this file also goes into kAllStepCodes at its place
// in ascending order.
inline constexpr int kPostWriteIndex = 4270;

// Every step code, in ascending order (SERROR.DAT describes each).
inline constexpr std::array kAllStepCodes = {
    kInstallErrorTrap,
    kCreateLists,
    kReadCommandLine,
    kClaimUpload,
    kLocatePcboardSys,
    kReadPcboardSys,
    kChooseConfigFile,
    kReadConfigFile,
    kLookUpConfigKey,
    kPrepareRun,
    kLocatePcboardDat,
    kReadPcboardDat,
    kReadUpdescDescription,
    kReadDoorNam,
    kLocateCallerLog,
    kOpenCallerLine,
    kDrawFrame,
    kShowUpload,
    kCheckPrograms,
    kClassify,
    kIntegrity,
    kIntegrityZip,
    kIntegrityLzh,
    kIntegrityArj,
    kNothingUnpacked,
    kCrcRejection,
    kTrashcan,
    kTrashcanDescription,
    kTrashcanFileIdDiz,
    kTrashcanRejection,
    kAgeCheck,
    kAgeRejection,
    kEmbeddedArchives,
    kEmbeddedZip,
    kEmbeddedLzh,
    kEmbeddedArj,
    kDiskImages,
    kDiskImageRejection,
    kVirusScan,
    kVirusRejection,
    kAdvertising,
    kAdvertisingByCrc,
    kAdvertisingByName,
    kFileIdDizDescription,
    kFileIdDizPcboard,
    kFileIdDizProdoor,
    kGifTest,
    kGifRejection,
    kDateLine,
    kDateLinePcboard,
    kDateLineProdoor,
    kAddFile,
    kAddFileZip,
    kAddFileLzh,
    kAddFileArj,
    kPassBanner,
    kPassBannerFileIdDiz,
    kPassBannerZip,
    kPassBannerArj,
    kDuplicateCheck,
    kDuplicateCheckRun,
    kDuplicateRejection,
    kUnacceptedFormat,
    kEndWorkDirectory,
    kEndCallerLine,
    kEndScreen,
    kReportCallerLog,
    kReportWorkDirectory,
    kReportWorkDirectoryStays,
    kReportLateCallerLog,
    kReportCallerLine,
    kReportExit,
    kHoldUpload,
    kSaveScreen,
    kRestoreScreen,
    kMarkDescription,
    kMarkDescriptionPcboard,
    kMarkDescriptionProdoor,
    kRunTool,
    kMemoryDisplay,
    kDeleteMember,
    kDeleteMemberZip,
    kDeleteMemberLzh,
    kDeleteMemberArj,
    kArchiveComment,
    kCommentBuild,
    kCommentMacros,
    kCommentFileIdDiz,
    kCommentZip,
    kCommentArj,
    kExpandMacros,
    kPostMessage,
    kPostOpenTemplate,
    kPostExpandTemplate,
    kPostFindMessageBase,
    kPostOpenMessageBase,
    kPostWriteMessage,
    kPostOpenIndex,
    kPostWriteIndex,
};

}  // namespace sift::step
