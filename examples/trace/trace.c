/* Switches the monitor's trace on or off, or prints what the trace table holds.
 *
 *     example_trace on; example_call UPPER abc; example_trace off; example_trace show
 */
#include <ctype.h>
#include <kova/control.h>
#include <kova/far.h>
#include <kova/system.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

static int no_monitor(void) {
  fputs("No monitor is running. Start one with \"kova start\".\n", stderr);
  return 1;
}

/* The mode alone does not stop the writers; the classes do. */
static int set_trace(char flag) {
  QrnSysCtlRequest request = {.request = QRN_CONTROL_TRACE, .traceOn = flag};
  memset(request.classes, flag, sizeof request.classes);
  if (_QRNPDPSI(&request) == QRN_CONTROL_DONE) return 0;
  if (request.result == QRN_CONTROL_NO_MONITOR) return no_monitor();
  fputs("The monitor is ending a drain of its trace. Try again in a moment.\n", stderr);
  return 1;
}

static int task_number(const uint8_t packed[4]) {
  int number = 0;
  for (int digit = 0; digit < 7; ++digit) number = number * 10 + (packed[digit / 2] >> (digit % 2 ? 0 : 4) & 0xF);
  return number;
}

/* Four letters are shown as such, anything else as a number. */
static void print_word(uint32_t word) {
  unsigned char letters[4];
  memcpy(letters, &word, sizeof letters);
  if (isprint(letters[0]) && isprint(letters[1]) && isprint(letters[2]) && isprint(letters[3])) {
    printf("  %11.4s", (const char*)letters);
  } else {
    printf("  %11d", (int)word);
  }
}

static void print_record(const QrnTraceRecord* record) {
  const int bits = record->traceClass;
  const char* occasion = bits & 4 ? "entry" : bits & 2 ? "error" : bits & 1 ? "event" : "exit";
  printf("%02d:%02d:%02d.%02d  %7d  %-5.5s  %-5s", record->hours, record->minutes, record->seconds, record->hundredths,
         task_number(record->taskNumber), record->traceId, occasion);
  print_word(record->data1);
  print_word(record->data2);
  putchar('\n');
}

static int show_trace(void) {
  uint32_t address = 0;
  if (__Dos32GetNamedSharedMem(&address, QRN_TRACE_TABLE_NAME, 0) != 0) return no_monitor();
  const QrnTraceTable* live = kova_far_resolve(address, sizeof *live);
  const uint32_t size = sizeof *live + live->slotCount * sizeof(QrnTraceRecord);

  /* Every writer waits while the mutex is owned, so the printing is done from a copy. */
  if (kova_far_resolve(address, size) == NULL || __Dos32RequestMutexSem(live->mutexHandle, KOVA_WAIT_FOREVER) != 0) {
    return no_monitor();
  }
  QrnTraceTable* table = malloc(size);
  if (table != NULL) memcpy(table, live, size);
  __Dos32ReleaseMutexSem(live->mutexHandle);
  if (table == NULL) return 1;

  const QrnTraceRecord* records = (const QrnTraceRecord*)(table + 1);
  const int oldest = table->wrap == 'Y' ? table->nextSlot - 1 : 0;
  const int count = table->wrap == 'Y' ? table->slotCount : table->nextSlot - 1;
  puts("Time            Task  Point  Kind        Data 1       Data 2");
  for (int i = 0; i < count; ++i) print_record(&records[(oldest + i) % table->slotCount]);
  free(table);
  return 0;
}

int main(int argc, char** argv) {
  const char* action = argc == 2 ? argv[1] : "";
  if (strcmp(action, "on") == 0) return set_trace('Y');
  if (strcmp(action, "off") == 0) return set_trace('N');
  if (strcmp(action, "show") == 0) return show_trace();
  fputs("Usage: example_trace on|off|show\n", stderr);
  return 2;
}
