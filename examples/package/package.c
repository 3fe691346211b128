/* Has the running monitor export groups into one of its package data sets, or import them from it.
 *
 *     example_package PKGSAVE QRNAEFIE 'ORD*'
 *     example_package PKGLOAD QRNAEFIE ORDERS
 */
#include <kova/call.h>
#include <stdio.h>
#include <string.h>

typedef struct PackageCommarea {
  char reserved0;
  char packageName[8];
  char groupPattern[8];
  char withSignon, withConversion, patternAsGroup, withFileData; /* 'Y' for yes */
  char reserved21[16];
  char resultInsert[30];
  char resultCode[4];
  char reserved71[113];
} PackageCommarea;

int main(int argc, char** argv) {
  if (argc != 4 || strlen(argv[1]) > 8 || strlen(argv[2]) > 8 || strlen(argv[3]) > 8) {
    fputs("Usage: example_package PKGSAVE|PKGLOAD DATASET GROUPS\n", stderr);
    return 2;
  }
  PackageCommarea area;
  memset(&area, ' ', sizeof area);
  memcpy(area.packageName, argv[2], strlen(argv[2]));
  memcpy(area.groupPattern, argv[3], strlen(argv[3]));
  area.withFileData = 'Y';

  EciParmBlock block = {
      .callType = XC_CALL_SYNC, .commarea = kova_far_lend(&area, sizeof area), .commareaLength = sizeof area};
  memcpy(block.programName, argv[1], strlen(argv[1]));
  const int code = KOVA_ExternalCall32(&block);
  kova_far_release(block.commarea);
  if (code != XC_RC_OK) {
    fprintf(stderr, "The call failed with code %d. Is a monitor running? See kova/call_codes.h.\n", code);
    return 1;
  }
  printf("Result %.4s %.30s\n", area.resultCode, area.resultInsert);
  return memcmp(area.resultCode, "0000", 4) != 0;
}
