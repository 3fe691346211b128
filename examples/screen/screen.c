/* Runs a transaction on a pseudo-terminal and prints the text of each screen that it sends. Whenever the
 * transaction waits for a key, it gets F3, which ends most.
 *
 *     example_screen "HELP CEBR"
 */
#include <kova/epi.h>
#include <kova/far.h>
#include <stdio.h>
#include <string.h>

enum { kColumns = 80, kCells = 24 * kColumns };

/* The orders that KOVA's screens are made of, in the ASCII form of the 3270 data stream. */
enum { kExtendedField = 0x10, kSetAddress = 0x11, kCursor = 0x13, kRepeat = 0x14, kField = 0x1D };

/* An address is two characters, each of which stands for six bits. */
static int address_at(const uint8_t* code) {
  static const char kCodes[] = " ABCDEFGHI[.<(+!&JKLMNOPQR]$*);^-/STUVWXYZ|,%_>?0123456789:#@'=\"";
  const char* high = strchr(kCodes, code[0]);
  const char* low = strchr(kCodes, code[1]);
  return high && low ? (int)((high - kCodes) * 64 + (low - kCodes)) % kCells : 0;
}

/* A write begins with its command and a control character. */
static void print_write(const uint8_t* data, int size) {
  char cells[kCells];
  memset(cells, ' ', sizeof cells);
  int at = 0;
  for (int i = 2; i < size; ++i) {
    switch (data[i]) {
      case kSetAddress: at = address_at(data + i + 1), i += 2; break;
      case kRepeat: at = address_at(data + i + 1), i += 3; break;
      case kField: ++at, i += 1; break;
      case kExtendedField: ++at, i += 1 + 2 * data[i + 1]; break;
      case kCursor: break;
      default: cells[at++ % kCells] = data[i] < ' ' ? ' ' : (char)data[i];
    }
  }
  for (const char* row = cells; row < cells + kCells; row += kColumns) {
    int length = kColumns;
    while (length > 0 && row[length - 1] == ' ') --length;
    if (length > 0) printf("%.*s\n", length, row);
  }
}

static int fail(const char* what, int16_t terminal) {
  EpiSysError error = {0};
  _KOVA_EpiGetSysError(terminal, &error);
  fprintf(stderr, "Cannot %s: cause %u, value %d.%s\n", what, (unsigned)error.Cause, (int)error.Value,
          error.Cause == EPI_CAUSE_NO_MONITOR ? " Start the monitor with `kova start`." : "");
  return 1;
}

/* Serves the terminal's events until it has been deleted. */
static int converse(int16_t terminal) {
  static uint8_t buffer[32767];
  const uint32_t address = kova_far_lend(buffer, sizeof buffer);
  for (;;) {
    EpiEvent event = {.Data = address, .Size = sizeof buffer};
    const EpiResult result = _KOVA_EpiGetEvent(terminal, EPI_WAIT, &event);
    if (result != EPI_OK && result != EPI_MORE_EVENTS) return fail("get an event", terminal);

    switch (event.Kind) {
      case EPI_EVENT_SEND: print_write(buffer, event.Size); break;
      case EPI_EVENT_CONVERSE:
        if (_KOVA_EpiReply(terminal, "3  ", 3) != EPI_OK) return fail("reply", terminal);
        break;
      /* Deleting runs a transaction too; when that one ends, this call is refused, which does no harm. */
      case EPI_EVENT_TRANSACTION_ENDED: _KOVA_EpiDelTerminal(terminal); break;
      case EPI_EVENT_TERMINAL_ENDED: kova_far_release(address); return 0;
    }
  }
}

int main(int argc, char** argv) {
  /* The Enter key, the cursor's address, and what was typed. */
  char input[3 + kColumns + 1];
  snprintf(input, sizeof input, "'  %s", argc > 1 ? argv[1] : "HELP HELP");

  EpiTermDetails details;
  int16_t terminal = EPI_ANY_TERMINAL;
  if (_KOVA_EpiInitialize(EPI_VERSION_1_1) != EPI_OK ||
      _KOVA_EpiAddTerminal(NULL, NULL, NULL, NULL, NULL, &details, &terminal) != EPI_OK) {
    return fail("add a terminal", terminal);
  }
  const int status = _KOVA_EpiStartTran(terminal, NULL, input, (uint16_t)strlen(input)) == EPI_OK
                         ? converse(terminal)
                         : fail("start the transaction", terminal);
  _KOVA_EpiTerminate();
  return status;
}
