// CMDWATCH: shows one event of a watched task and converses with the operator until the task may go on.
#include "cmdtools/cmdwatch/history.h"
#include "cmdtools/cmdwatch/keys.h"
#include "cmdtools/cmdwatch/storage_areas.h"
#include "common/global_area.h"
#include "resdef/command/assistance.h"

namespace kova::watch {
namespace {

using command::kAnyCondition;
using command::Task;
namespace keyword_number = syntax::keyword_number;

// As typed, or the operator could not touch a line that shows lower-case data without changing all of it.
constexpr Descriptor kReceiveMap = "I  M  A  M      ";

// The displays share one frame.
static_assert(message::allFit(sizeof(maps::BlockScreen::FrameFields::message.data)),
              "a text is too long for the message line of the displays");

enum class Next : bool { display, task };

class Conversation {
 public:
  explicit Conversation(Stop stop) : stop_(stop), task_(stop.task), area_(stop.area) {}

  void run() {
    prepare();
    if (isNotShown()) return;
    if (area_.suppression == Switch::on && meetsStopCondition(stop_)) area_.suppression = Switch::off;
    if (area_.suppression != Switch::on) converse();
    remember(stop_);
  }

 private:
  void prepare() {
    area_.inUse = Switch::on;
    area_.kind = DisplayKind::event;
    area_.positions = {.areaCode = 1, .blockPage = 1, .startPage = 1, .abendPage = 1, .commandPage = 1};
    area_.rememberedShown = area_.lastLine = area_.firstLine = 0;
    area_.requestState = RequestState::normal;
    area_.formatterFlag = Switch::off;
    std::ranges::fill(area_.argumentShown, Switch::off);
    if (area_.event == Event::beforeCommand) area_.skipCommand = Switch::off;
    if (area_.isAtCommand()) stop_.accepts(stop_.format(TextRequest::build));
    nameProgram();
  }

  void nameProgram() {
    const unsigned level = area_.linkLevel;
    Name<8>* const slot = level >= 1 && level <= kNamedLevels ? &area_.levelPrograms[level - 1] : nullptr;
    if (area_.event == Event::programStart) {
      area_.tranId = stop_.watched.eibTrnId;
      area_.taskNumber = stop_.watched.eibTaskN;
      area_.program = stop_.watched.name;
      if (slot != nullptr) *slot = area_.program;
    } else if (slot != nullptr) {
      area_.program = *slot;
    }
  }

  [[nodiscard]] bool isNotShown() const {
    const bool quietAbend = stop_.command() == Command::abend && area_.has(keyword_number::kQuietAbend);
    switch (area_.event) {
      case Event::programEnd: return stop_.command() == Command::xctl;
      case Event::beforeCommand: return quietAbend;
      case Event::abend:
        return quietAbend && area_.cause == EventCause::abendCommand && area_.has(keyword_number::kQuietEnd);
      default: return false;
    }
  }

  // A terminal that fails ends the watching, not the watched task.
  void converse() {
    const bool survived = task_.survives([this] {
      while (exchange() == Next::display) {
      }
    });
    if (survived) return;
    area_.endSession = Switch::on;
    if (area_.kind == DisplayKind::user) area_.kind = area_.kindBeforeUser;
  }

  Next exchange() {
    Screen screen = area_.rememberedShown != 0 ? recall(stop_) : paintLive(stop_);
    return std::visit([this](auto& map) { return exchange(map); }, screen);
  }

  template <class Map>
  Next exchange(Map& map) {
    label(map.frame);
    task_.sendMap(map);
    const bool received = receive(Map::kMapset, Map::kMap, bytesOf(map));
    const Aid key = selectedKey(task_.aid(), task_.cursor());
    const bool isLive = area_.rememberedShown == 0;
    if (received && isLive) take(stop_, map);

    if (map.frame.number.received()) {
      const auto number = parseDisplayNumber(map.frame.number.text());
      if (!number || !chooseDisplay(stop_, *number)) stop_.report(message::kBadDisplayNumber);
      return key == Aid::enter ? Next::display : act(actionOf(area_, key));
    }
    if constexpr (std::is_same_v<Map, maps::TaskEndScreen>) {
      if (isLive && !isAnswered(stop_, map)) return Next::display;
    } else if (key == Aid::enter && received && isLive) {
      return Next::display;
    }
    return act(actionOf(area_, key));
  }

  template <class Frame>
  void label(Frame& frame) {
    frame.number.set(decimalDigits(area_.rememberedShown, 2));
    frame.message.set(std::exchange(stop_.message, {}));
    frame.enterLabel.set(labelOf(actionOf(area_, Aid::enter)));
    for (unsigned number = 1; number <= kLabelledKeys; ++number) {
      const Action action = actionOf(area_, pfKey(number));
      frame.keyLabels[number - 1].set(labelOf(action));
      if (action == Action::endSession && area_.event == Event::afterCommand) {
        frame.keyLabels[number - 1].setStyle({Attribute::input, Colour::green, Highlight::normal});
      }
    }
  }

  // False when the operator has changed no field.
  bool receive(Name<8> mapset, Name<8> map, Bytes into) {
    task_.prepare(Condition::mapFail);
    task_.block().mapset = mapset;
    task_.block().name = map;
    return task_.issue(Command::receive, kReceiveMap, {into}, Condition::mapFail) == Condition::normal;
  }

  Next act(Action action) {
    switch (action) {
      case Action::goOn: return Next::task;
      case Action::endSession: area_.endSession = Switch::on; return Next::task;
      case Action::suppress: suppress(); return Next::task;
      case Action::abend: return requestAbend();
      case Action::repeat: break;
      case Action::undefined: stop_.report(message::kUndefinedKey); break;
      case Action::help: command::linkHelp(task_, helpItemOf(area_), kAnyCondition); break;
      case Action::browseQueues: task_.link("QVIEWER", area_, kAnyCondition); break;
      case Action::switchHex: stop_.hexSwitch() = switchedOn(!stop_.showsHex()); break;
      case Action::back: area_.rememberedShown != 0 ? leaveHistory() : show(DisplayKind::event); break;
      case Action::showBlock: show(DisplayKind::interfaceBlock); break;
      case Action::showStorage: show(DisplayKind::storage); break;
      case Action::showStops: show(DisplayKind::stopConditions); break;
      case Action::showUser: showUserScreen(); break;
      case Action::scrollBack: scroll(-1); break;
      case Action::scrollForward: scroll(1); break;
      case Action::pageBack: StorageAreas(stop_).scroll(-kStoragePageSize); break;
      case Action::pageForward: StorageAreas(stop_).scroll(kStoragePageSize); break;
      case Action::previous: chooseDisplay(stop_, area_.rememberedShown + 1); break;
      case Action::next: chooseDisplay(stop_, area_.rememberedShown - 1); break;
      case Action::remember: remember(stop_); stop_.report(message::kRemembered);
    }
    return Next::display;
  }

  void leaveHistory() { chooseDisplay(stop_, 0); }

  void show(DisplayKind kind) {
    leaveHistory();
    area_.kind = kind;
  }

  void scroll(int direction) {
    const bool isLive = area_.rememberedShown == 0;
    if (isLive && area_.kind == DisplayKind::storage)
      return StorageAreas(stop_).scroll(direction * kStoragePageSize / 2);

    const int count = std::max(static_cast<int>(stop_.pageCount()), 1);
    const int wanted = static_cast<int>(stop_.page()) + direction;
    const bool wraps = area_.kind == DisplayKind::event && area_.event != Event::programStart;
    stop_.page() = static_cast<std::size_t>(wraps ? (wanted + count - 1) % count + 1 : std::clamp(wanted, 1, count));
  }

  void sendUserScreen() { task_.send(slice(area_.screenImage.reach(), 0, area_.screenImageLength)); }

  void showUserScreen() {
    leaveHistory();
    area_.kindBeforeUser = std::exchange(area_.kind, DisplayKind::user);
    sendUserScreen();
    Byte ignored = 0;
    task_.receive(ignored, Condition::lengErr);
    area_.kind = area_.kindBeforeUser;
  }

  void suppress() {
    leaveHistory();
    area_.suppression = Switch::on;
    sendUserScreen();
  }

  Next requestAbend() {
    if (!stop_.abendIsWaiting()) {
      area_.requestState = RequestState::abendWaiting;
      stop_.report(message::kEnterAbendCode);
      return Next::display;
    }
    area_.requestState = RequestState::normal;
    // A task that is abending already has its code; four blanks typed elsewhere are a code of their own.
    if (area_.event != Event::abend || !stop_.abendReply.empty()) area_.abendCode = stop_.abendReply;
    stop_.handBack(placeOfAbend(area_.abendCode));
    return Next::task;
  }

  Stop stop_;
  Task& task_;
  CmdTextCommarea& area_;
};

void run(Task& task) {
  auto area = task.commareaAs<CmdTextCommarea>();
  const NationalLetters letters = task.globalArea().letters;
  if (WJXEIBLK* const watched = area.taskBlock.get()) Conversation({task, area, *watched, letters}).run();
  copyPadded(task.commarea(), bytesOf(area));
}

}  // namespace
}  // namespace kova::watch

extern "C" std::int32_t CMDWATCH(kova::WJXEIBLK* block, void* commarea) {
  return kova::command::runProgram(block, commarea, kova::watch::run);
}
