/* The table utilities: they export and import resource packages, and set one field of a definition.
 * They work on the files themselves, with or without a running monitor, and each call is one transaction.
 * Any thread may call. Link with extapi16.
 *
 * Fill names with blanks: in a group, a zero byte stands for any character. The uint32_t fields are far
 * addresses (kova/far.h) of texts that end in a zero byte, or 0. A flag is set when it is not zero. */
#ifndef KOVA_TABLES_H
#define KOVA_TABLES_H

#include <assert.h>
#include <stdint.h>

#include "kova/far.h"

#ifdef __cplusplus
extern "C" {
#endif

#pragma pack(push, 1)

/* Begins every request. The user's sign-on entry must allow the table utilities. */
typedef struct QrnTableCaller {
  char userId[8];
  char password[8];
  uint32_t workDirectory; /* none: the files are looked for along KOVAWRK */
  uint32_t logFile;       /* none: no log */
} QrnTableCaller;

enum { QRN_MODE_MERGE = 'M', QRN_MODE_REPLACE = 'R', QRN_MODE_DELETE = 'D' };

/* What an export or an import is to move. */
typedef struct QrnTransfer {
  char group[8]; /* '?' is any character, '*' any rest */
  uint32_t packageFile;
  uint8_t withPrograms; /* their modules; an export leaves programs out altogether without it */
  uint8_t withDataFiles;
  uint8_t withConversion; /* this and the next need a group without wildcards */
  uint8_t withSignOn;
  uint8_t mustBeZero;
  uint8_t appendToLog;
  uint8_t tolerant; /* a module, data file or mapset that fails is logged and skipped */
  char mode;        /* replace and delete act on the package in an export, on the system in an import */
} QrnTransfer;

typedef struct ExpRequest {
  QrnTableCaller caller;
  QrnTransfer transfer;
  char newGroup[8]; /* blank: each definition keeps its group */
} ExpRequest;

typedef struct ImpRequest {
  QrnTableCaller caller;
  QrnTransfer transfer;
  uint32_t backupFile; /* a package that first receives the group as it is */
} ImpRequest;

typedef struct StfRequest {
  QrnTableCaller caller;
  char group[8];
  uint32_t value; /* a text, decimal digits, or a '0' or '1' for each member of a set */
  char name[8];
  uint16_t fieldNumber;
  uint8_t appendToLog;
  uint8_t tolerant; /* of no effect */
  char kind;        /* D, F, O, P, Q, S, T or Z; '%' for a connection */
} StfRequest;

#pragma pack(pop)

static_assert(sizeof(ExpRequest) == 52 && sizeof(ImpRequest) == 48 && sizeof(StfRequest) == 49,
              "the records must be packed");

/* A result is 0, or has a class in its low byte and a detail in its high byte. */
#define QRN_RESULT(resultClass, detail) ((uint16_t)((detail) << 8 | (resultClass)))

enum QrnResultClass {
  QRN_CLASS_PACKAGE_READ = 1,
  QRN_CLASS_PACKAGE_WRITTEN = 2,
  QRN_CLASS_DEFINITIONS = 3,
  QRN_CLASS_SCREENS = 4,
  QRN_CLASS_LOG = 5,
  QRN_CLASS_BACKUP = 6,
  QRN_CLASS_MODULE = 7,
  QRN_CLASS_DATA_FILE = 8,
  QRN_CLASS_FIELD = 11,
  QRN_CLASS_KIND = 12,
  QRN_CLASS_NO_DEFINITION = 13,
  QRN_CLASS_MODE = 15,
  QRN_CLASS_FILE_MANAGER = 16,
  QRN_CLASS_GROUP = 17,
  QRN_CLASS_SIGN_ON = 18,
  QRN_CLASS_RESERVED_BYTE = 20
};

enum QrnResultDetail {
  QRN_DETAIL_NONE = 0,
  QRN_DETAIL_NOT_OPENED = 1, /* nor created or deleted */
  QRN_DETAIL_FAILED = 2,     /* to read or write; also a damaged package */
  QRN_DETAIL_DISK_FULL = 3,
  QRN_DETAIL_UNKNOWN_FIELD = 5,
  QRN_DETAIL_FIELD_OF_OTHER_KIND = 6,
  QRN_DETAIL_BAD_VALUE = 7,
  QRN_DETAIL_NO_MESSAGE_FILE = 12,
  QRN_DETAIL_UNAVAILABLE = 13,
  QRN_DETAIL_SAME_FILE = 14,
  QRN_DETAIL_NAME_NEEDED = 15, /* of a package; of a group in place of a pattern */
  QRN_DETAIL_TEXT_AFTER_STAR = 16,
  QRN_DETAIL_WILD_NEW_GROUP = 17,
  QRN_DETAIL_UNKNOWN_USER = 18,
  QRN_DETAIL_WRONG_PASSWORD = 19,
  QRN_DETAIL_NO_SCREENS = 20,
  QRN_DETAIL_NOT_FOUND = 21,
  QRN_DETAIL_PERMISSION_DENIED = 23,
  QRN_DETAIL_NOT_ALLOWED = 24
};

/* Each entry has two names. A package must exist before it is written: "kova package FILE" creates one. */
uint16_t _QrnExport(const ExpRequest* request);
uint16_t _QRNEXP(const ExpRequest* request);

uint16_t _QrnImport(const ImpRequest* request);
uint16_t _QRNIMP(const ImpRequest* request);

uint16_t _QrnSetTableField(const StfRequest* request);
uint16_t _QRNSTF(const StfRequest* request);

#ifdef __cplusplus
}
#endif

#endif
