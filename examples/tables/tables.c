/* Runs the three table utilities: exports a group, changes the description of one of its transactions, and
 * imports the group again, which brings the old description back. No monitor needs to run.
 *
 *     kova package orders.pkg
 *     example_tables ADMIN orders.pkg ORDERS ORDS      (it reads the password from standard input)
 */
#include <kova/tables.h>
#include <stdio.h>
#include <string.h>

enum { kTransactionDescription = 106 };

static char logName[] = "tables.log";
static char description[] = "Changed by example_tables";

static void setName(char field[8], const char* text) {
  const size_t length = strcspn(text, "\n");
  memset(field, ' ', 8);
  memcpy(field, text, length < 8 ? length : 8);
}

/* These loans last until the program ends. */
static uint32_t lendText(char* text) { return kova_far_lend(text, (uint32_t)strlen(text) + 1); }

static int succeeded(const char* step, uint16_t result) {
  if (result == 0) {
    printf("%s is done.\n", step);
  } else {
    fprintf(stderr, "%s failed with class %d, detail %d; see %s and kova/tables.h.\n", step, result & 0xFF, result >> 8,
            logName);
  }
  return result == 0;
}

int main(int argc, char** argv) {
  char password[16];
  if (argc != 5 || fgets(password, sizeof password, stdin) == NULL) {
    fputs("Usage: example_tables USER PACKAGE GROUP TRANSACTION, with the password on standard input\n", stderr);
    return 2;
  }
  QrnTableCaller caller = {.logFile = lendText(logName)};
  setName(caller.userId, argv[1]);
  setName(caller.password, password);

  QrnTransfer transfer = {
      .packageFile = lendText(argv[2]), .withPrograms = 1, .appendToLog = 1, .tolerant = 1, .mode = QRN_MODE_MERGE};
  setName(transfer.group, argv[3]);

  StfRequest change = {.caller = caller,
                       .value = lendText(description),
                       .fieldNumber = kTransactionDescription,
                       .appendToLog = 1,
                       .kind = 'P'};
  setName(change.group, argv[3]);
  setName(change.name, argv[4]);

  const ExpRequest save = {.caller = caller, .transfer = transfer};
  const ImpRequest restore = {.caller = caller, .transfer = transfer};
  return !(succeeded("The export", _QrnExport(&save)) && succeeded("The change", _QrnSetTableField(&change)) &&
           succeeded("The import", _QrnImport(&restore)));
}
