// Every product of the build stands under its name and exports exactly its entries, and nothing else is built
// beside them.
#include <gmock/gmock.h>

#include <filesystem>
#include <ranges>

#include "platform/files/paths.h"
#include "tests/deliverables/elf_symbols.h"

namespace kova::testing {
namespace {

namespace fs = std::filesystem;
using Kind = ElfImage::Kind;

// One row of the table. It holds views of literals so that the table can be constexpr; words()
// splits the entries at run time. A row with no entries, such as bin/kova, demands that the file
// exports nothing at all.
struct Deliverable {
  std::string_view path;     // below the build tree, which an installed tree mirrors
  std::string_view entries;  // separated by blanks
  // C++ names in this namespace are exported too: the platform's face for the modules.
  std::string_view namespaceExported = {};
};

// clang-format off
constexpr Deliverable kLibrariesAndPrograms[] = {
    // programs
    {"bin/kova", ""},
    {"bin/attacher", ""},
    {"bin/example_call", ""},
    {"bin/example_async_call", ""},
    {"bin/example_package", ""},
    {"bin/example_screen", ""},
    {"bin/example_tables", ""},
    {"bin/example_trace", ""},

    // the platform, and the outside modules that it stands in for
    {"lib/libkovaos.so",
     "kova_far_lend kova_far_lend_code kova_far_release kova_far_resolve kova_window kova_window_take "
     "__Dos32AllocMem __Dos32AllocSharedMem __Dos32Beep __Dos32Close __Dos32CloseEventSem __Dos32CloseMutexSem "
     "__Dos32CloseQueue __Dos32CreateEventSem __Dos32CreateMutexSem __Dos32CreateQueue __Dos32Exit __Dos32FreeMem "
     "__Dos32GetDateTime __Dos32GetNamedSharedMem __Dos32GetSharedMem __Dos32GiveSharedMem __Dos32Open "
     "__Dos32OpenEventSem __Dos32OpenMutexSem __Dos32OpenQueue __Dos32PostEventSem __Dos32QueryDBCSEnv "
     "__Dos32QueryFileInfo __Dos32QueryQueue __Dos32Read __Dos32ReadQueue __Dos32ReleaseMutexSem "
     "__Dos32RequestMutexSem __Dos32ResetEventSem __Dos32ScanEnv __Dos32SearchPath __Dos32SetFileInfo "
     "__Dos32SetFilePtr __Dos32SetPriority __Dos32Sleep __Dos32WaitEventSem __Dos32Write __Dos32WriteQueue",
     "kova::"},
    {"lib/libkovaconsole.so", "KbdCharIn KbdSetStatus VioSetCurPos VioShowBuf VioWrtCellStr VioWrtCharStrAtt "
                              "kova_console_beep kova_console_close kova_console_interrupt kova_console_open"},
    {"lib/libkovaserial.so", "KbdXlate __Dos32DevIOCtl kova_port_open kova_port_read kova_port_write"},
    {"lib/libkovawindow.so", "kova::os::openWindow"},
    {"lib/libfilemgr.so", "_KOVA_FILE_MANAGER _KOVA_FILE_MANAGER2"},
    {"lib/libnetbios.so", "NETBIOS"},
    {"lib/libappc.so", "APPC APPC_C APPC_CANCEL"},
    {"lib/libreqqueue.so", "_QRNRQSTART _QRNRQSTOP _QRNRQPUTMSG _QRNRQGETMSG _QRNRQFREEMSG"},
    {"lib/libcmdprep.so", "_QRNCharToBitFlags"},
    {"lib/libcmdgate.so", "_qrnsrv"},
    {"lib/libsysnote.so", "SYSNOTE SYSNOTE_COUNT"},

    // client interfaces
    {"lib/libextapi16.so",
     // state words and the registry of resource managers
     "_QrnTraceState _QrnPutTraceState _QrnGetTraceState _QrnPutKovaPid _QrnGetKovaPid _QrnPutKovaState "
     "_QrnGetKovaState _QrnInitData _QrnRegisterRM "
     // external calls
     "_QRNECI _QrnExternalCall _QRNEXTERNALCALL _KOVA_ExternalCall _KOVA_EciListSystems "
     // transaction initiation, trace and system control
     "_QRNETI _QrnExternalTrans _QRNEXTERNALTRANS _QRNPDPSI "
     // the presentation interface
     "_KOVA_EpiInitialize _KOVA_EpiTerminate _KOVA_EpiListSystems _KOVA_EpiInquireSystem _KOVA_EpiAddTerminal "
     "_KOVA_EpiDelTerminal _KOVA_EpiStartTran _KOVA_EpiReply _KOVA_EpiATIState _KOVA_EpiGetEvent "
     "_KOVA_EpiGetSysError _KOVA_EpiSenseCode "
     // the table utilities
     "_QrnExport _QRNEXP _QrnImport _QRNIMP _QrnSetTableField _QRNSTF"},
    {"lib/libcallrout.so", "KOVA_ExternalCall32 QrnExternalCall32 ECIST_ENTRY16 KOVA_EciListSystems32 "
                           "_KOVA_EciListSystems16 Eci32_LoadModule QRNPOSTEVENTSEM"},
    {"lib/libcallstub.so", "ECIST_INIT EciST_Validate EciST_PointerIsValid EciST_GetSlot EciST_ReleaseSlot "
                           "EciST_SendRequest EciST_ProcessReply EciST_SyncReply EciST_GetAsyncReply "
                           "EciST_NotifyEndUser EciST_GetThread EciST_Exit"},
    {"lib/libmsgrelay.so", "RELAY_STARTTRANSPORT RELAY_STOPTRANSPORT Relay_PutMsg Relay_GetMsg Relay_FreeMsg "
                           "Relay_QuiesceQueue Relay_RegisterSystem Relay_DeregisterSystem Relay_GetKovaSysName "
                           "Relay_GetKovaSysId Relay_GetKovaProcessId Relay_GetKovaSessionId Relay_ExitProc"},
    {"lib/libxcalls.so", "CONCO_STARTLISTENER EciLO_Init EciLO_HandleMsg EciLO_ProgramRequest EciLO_StatusRequest "
                         "EciLO_StatusChange EciLO_UpdateStatus EciLO_TraceStateChanged EciLO_SendTimeout "
                         "EciLO_GetNextTimeout EciLO_RollBackApp EciLO_Shutdown"},
    {"lib/librelay16.so", "THEREALENTRYPOINT SECIFROM32BITAPP"},
    {"lib/libtimereq.so", "_ICE_MANAGER"},
    {"lib/libexpwatch.so", "_EXPWATCH"},
    {"lib/libthunkaid.so", "ECITRACEENTRY GET_PECISHAREDHEADERFROMMIB PUT_PECISHAREDHEADERINTOMIB DEBUGINT3 DEBUGPRINT"},
    {"programs/TERMSVC.DLL", "_QRNCSTRT"},

    // terminals: the entries that terminal control and the terminal's owner call
    {"programs/TERMCLNT.DLL", "_TERMCLNT"},
    {"programs/TERMWIN.DLL", "_TERMWIN kova_termwin_interrupt kova_termwin_problem"},
    {"programs/TERMRES.DLL", "TERMRES"},
    {"programs/CONSTERM.DLL", "CONSTERM _QRNMSKB"},
    {"programs/SERTERM.DLL", "SERTERM"},
    // and the 3270 helpers, for programs that bind them by name
    {"lib/lib3270help.so", "_BYTXBIT _BITXBYT _WRDTBIT _QRNUTF4 _QRNUTF5 _SBACOMP _COMPSBA _ASCTBCD _BCDTASC _XLATSTRM "
                           "_FILLSTRM _GETLN64 _TRUNC64 _UTPTYSETPRTY _UTPTYMIXPRTY"},

    // the translator's back end, and intersystem links
    {"lib/libxlatback.so", "HXLTSERV"},
    {"lib/liblanlink.so", "_LANLINK"},
    {"lib/libqrnmgsof.so", "QRNMGSOF"},
};

// Transaction programs, with the samples that the monitor ships. Each exports its upper-case name alone.
constexpr std::string_view kTransactionPrograms[] = {
    "QRNTCPIN",
    "CONVEDIT", "CONNEDIT", "FILEEDIT", "TERMEDIT", "TRANEDIT", "PROGEDIT", "QUEUEDIT", "SETUPSCR", "DEFMENU",
    "CMDINTRP", "CMDWATCH", "CMDTEXT", "WATCHLNK",
    "CONVHAND", "CONVSTAT", "SHIPSERV", "SHIPHELP",
    "PKGSCRN", "PKGSAVE", "PKGLOAD", "QVIEWER", "SIGNOUT", "HELPVIEW", "HELPKEY", "MSGSHOW", "SCRNLIST", "TBLINIT",
    "TBLPURGE", "VIDONLY",
    "UPPER", "PAUSE", "SHIPDEMO"};
// clang-format on

struct Expected {
  // Path and entries own their characters, because the paths of the transaction programs are put
  // together at run time. The namespace is still a view of a literal.
  std::string path;
  std::vector<std::string> entries;
  std::string_view namespaceExported;
};

// Adjacent literals in a row are joined as they stand, so a row that runs over several lines needs
// a blank at each seam. Without it the last name of one line and the first of the next become one
// word, which is then reported as missing.
std::vector<std::string> words(std::string_view text) {
  std::vector<std::string> all;
  for (const auto word : std::views::split(text, ' ')) {
    // Two blanks in a row have an empty piece between them: "A  B" splits into A, nothing and B.
    // Kept, it would be looked for as an entry without a name.
    if (!word.empty()) all.emplace_back(word.begin(), word.end());
  }
  return all;
}

// Brings both tables into one form, so that the two tests below walk the same list and a new
// product has to be entered in one place only.
std::vector<Expected> allDeliverables() {
  std::vector<Expected> all;
  for (const Deliverable& deliverable : kLibrariesAndPrograms) {
    all.push_back({std::string(deliverable.path), words(deliverable.entries), deliverable.namespaceExported});
  }
  for (const std::string_view name : kTransactionPrograms) {
    // The name serves twice: UPPER gives the path programs/UPPER.DLL and the single entry UPPER.
    // The empty last member permits no namespace, so a C++ name that such a program exports counts
    // as extra.
    all.push_back({"programs/" + std::string(name) + ".DLL", {std::string(name)}, {}});
  }
  return all;
}

std::vector<std::string> unexpected(const ElfImage& image, const Expected& deliverable) {
  std::vector<std::string> extra;
  for (const std::string& name : image.exports) {
    const bool named = std::ranges::find(deliverable.entries, name) != deliverable.entries.end();
    // The test for empty is needed because every string starts with the empty string; without it a
    // row that names no namespace would let all exports pass. The match is on the start of the
    // name, so kova:: does not cover one demangled as "vtable for kova::X".
    const bool inNamespace = !deliverable.namespaceExported.empty() && name.starts_with(deliverable.namespaceExported);
    if (!named && !inNamespace) extra.push_back(name);
  }
  return extra;
}

// Looks at the named entries alone. The namespace is a permission and not a demand: a library with
// kova:: in its row passes here even when it exports no such name.
std::vector<std::string> missing(const ElfImage& image, const Expected& deliverable) {
  std::vector<std::string> absent;
  for (const std::string& entry : deliverable.entries) {
    if (!image.exports.contains(entry)) absent.push_back(entry);
  }
  return absent;
}

TEST(Deliverables, EachIsBuiltUnderItsNameAndExportsExactlyItsEntries) {
  for (const Expected& deliverable : allDeliverables()) {
    // Adds the path to each failure below, since the messages themselves don't tell which product
    // they are about.
    SCOPED_TRACE(deliverable.path);
    const std::optional<ElfImage> image = readElf(os::installRoot() + "/" + deliverable.path);
    // This has to end the test, as the lines below read through the optional. Products that come
    // after the first unreadable one are therefore not checked in that run.
    ASSERT_TRUE(image) << "not built, or not an ELF file";
    // The folder decides the kind: what stands in bin must be a program, while the files in lib
    // and the .DLL files in programs must be libraries.
    EXPECT_EQ(image->kind, deliverable.path.starts_with("bin/") ? Kind::program : Kind::library);
    EXPECT_THAT(unexpected(*image, deliverable), ::testing::IsEmpty()) << "exported, but no entry";
    EXPECT_THAT(missing(*image, deliverable), ::testing::IsEmpty()) << "entries not exported";
  }
}

TEST(Deliverables, NothingElseIsBuiltBesideThem) {
  // The other direction of the test above: that one starts from the tables and looks for files,
  // this one starts from the files and looks into the tables.
  std::set<std::string> known;
  for (const Expected& deliverable : allDeliverables()) known.insert(deliverable.path);
  for (const char* folder : {"bin", "lib", "programs"}) {
    // The iterator doesn't descend into subfolders, and it throws when the folder does not exist,
    // which fails the test.
    for (const fs::directory_entry& entry : fs::directory_iterator(os::installRoot() + "/" + folder)) {
      // Folders are passed over. A symbolic link to a regular file counts as one, because the
      // check follows links, so it needs a row of its own.
      if (!entry.is_regular_file()) continue;
      const std::string path = std::string(folder) + "/" + entry.path().filename().string();
      EXPECT_TRUE(known.contains(path)) << path << " is built, but no table here names it";
    }
  }
}

}  // namespace
}  // namespace kova::testing
