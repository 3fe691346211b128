#include "monitor/queues/transient_data.h"

#include <fmt/core.h>

#include "monitor/core/inquiry.h"
#include "monitor/core/log.h"
#include "monitor/core/monitor.h"
#include "monitor/core/starts.h"
#include "monitor/files/data_commands.h"

namespace kova::monitor {
namespace {

using Type = resdefs::DestinationDefinition::Type;

constexpr int kMaxIndirections = 8;
constexpr std::int32_t kMaxTriggerLevel = 32767;

// What INQUIRE can tell. A program puts these digits at the positions of its operands.
enum class Attribute : char { terminal = '1', transaction, enableStatus, openStatus, type, triggerLevel };

Cvda cvdaOf(Type type) {
  switch (type) {
    case Type::external: return Cvda::extra;
    case Type::indirect: return Cvda::indirect;
    case Type::remote: return Cvda::remote;
    default: return Cvda::intra;
  }
}

bool isRecoverable(const resdefs::DestinationDefinition& queue) { return queue.recoverable == resdefs::YesNo::yes; }

}  // namespace

// The task that a recoverable queue triggers must find the records, so their number counts only once committed.
class TransientData::TaskQueues : public TaskState {
 public:
  explicit TaskQueues(TransientData& owner) : owner_(owner) {}

  void unitEnded(bool committed) override {
    for (const auto& [name, change] : std::exchange(changes, {})) {
      if (!committed) continue;
      if (change.emptied) owner_.applyLength(change.definition, 0);
      owner_.applyLength(change.definition, change.count);
    }
  }

  struct Change {
    Definition definition;
    std::size_t count;
    bool emptied;
  };

  std::map<Name<4>, Change> changes;
  LentBuffer lent;

 private:
  TransientData& owner_;
};

Response TransientData::write(Task& task, const Request& request) {
  const ConstBytes record = itemIn(request);
  const Definition definition = target(Name<4>(request.name()));
  if (definition.type == Type::external) {
    Destination& state = destination(definition);
    const std::lock_guard lock(state.mutex);
    external(state, definition).write(record);
    return {};
  }
  const auto queue = open(task, definition);
  queue->append(record);
  noteLength(task, definition, queue->count());
  return {};
}

Response TransientData::read(Task& task, const Request& request) {
  const Definition definition = target(Name<4>(request.name()));
  std::optional<Item> record;
  if (definition.type == Type::external) {
    Destination& state = destination(definition);
    const std::lock_guard lock(state.mutex);
    record = external(state, definition).read();
  } else {
    const auto queue = open(task, definition);
    if (queue->count() != 0) {
      record = queue->item(1);
      queue->removeFirst();
    }
    if (queue->count() == 0) noteLength(task, definition, 0);
  }
  return record ? deliverRecord(request, *record, task.state<TaskQueues>(*this).lent) : Condition::qZero;
}

Response TransientData::erase(Task& task, const Request& request) {
  const Definition definition = target(Name<4>(request.name()));
  if (definition.type == Type::external) return Condition::invReq;
  const auto queue = open(task, definition);
  queue->clear();
  noteLength(task, definition, 0);
  return {};
}

Response TransientData::inquire(Task& task, const Request& request) {
  return inquireOrBrowse<Definition>(task, request, task.block().secondName, [&](Name<8> name) {
    const Definition definition = definitionOf(Name<4>(name));
    Destination& state = destination(definition);
    const std::lock_guard lock(state.mutex);
    const Cvda openStatus = definition.type != Type::external ? Cvda::notApplic
                            : state.closed                    ? Cvda::closed
                                                              : Cvda::open;
    for (std::size_t position = 0; position < kOperandSlots; ++position) {
      const auto slot = static_cast<Slot>(position);
      switch (Attribute{request.letterAt(position)}) {
        case Attribute::terminal: request.operand<Name<4>>(slot) = Name<4>(definition.triggerTerminal.text()); break;
        case Attribute::transaction:
          request.operand<Name<4>>(slot) = Name<4>(definition.triggerTransaction.text());
          break;
        case Attribute::enableStatus: giveCvda(request, slot, state.enabled ? Cvda::enabled : Cvda::disabled); break;
        case Attribute::openStatus: giveCvda(request, slot, openStatus); break;
        case Attribute::type: giveCvda(request, slot, cvdaOf(definition.type)); break;
        case Attribute::triggerLevel: request.operand<BeInt32>(slot) = definition.triggerLevel.value(); break;
      }
    }
  });
}

Response TransientData::set(Task& /*task*/, const Request& request) {
  const WJXEIBLK& block = request.block();
  const bool setsLevel = request.has({2, '1'});
  const bool setsTerminal = request.has({4, 'A'}) || request.has({6, 'A'});
  const bool setsTransaction = request.has({9, 'A'});
  const auto open = choiceAt(request, Slot::p0, {{'O', Cvda::open}, {'C', Cvda::closed}});
  const auto enable = choiceAt(request, Slot::p1, {{'E', Cvda::enabled}, {'D', Cvda::disabled}});
  const Definition definition = definitionOf(Name<4>(block.secondName));
  if (open && definition.type != Type::external) return Condition::invReq;
  if ((setsLevel || setsTerminal || setsTransaction) && definition.type != Type::local) return Condition::invReq;
  if (setsLevel && (block.triggerLevel < 0 || block.triggerLevel > kMaxTriggerLevel)) return Condition::invReq;

  Destination& state = destination(definition);
  const std::lock_guard lock(state.mutex);
  if (open == Cvda::closed) state.external.reset();
  if (open == Cvda::open && !state.external) state.external.emplace(definition);
  if (open) state.closed = open == Cvda::closed;
  if (enable) state.enabled = enable == Cvda::enabled;
  if (setsLevel) state.triggerLevel = static_cast<std::uint16_t>(block.triggerLevel);
  if (setsTerminal) state.triggerTerminal = block.secondId();
  if (setsTransaction) state.triggerTransaction = block.firstId();
  if (setsLevel || setsTerminal || setsTransaction) state.triggered = false;
  return {};
}

TransientData::Destination& TransientData::destination(const Definition& definition) {
  const std::lock_guard lock(mutex_);
  return destinations_[Name<4>(definition.key.name)];
}

// With the trigger as SET has left it.
TransientData::Definition TransientData::definitionOf(Name<4> name) {
  auto definition = monitor_.definitions().find<Definition>(name.text());
  refuseUnless(definition.has_value(), Condition::qIdErr);
  Destination& state = destination(*definition);
  const std::lock_guard lock(state.mutex);
  if (state.triggerLevel) definition->triggerLevel = *state.triggerLevel;
  if (state.triggerTransaction) definition->triggerTransaction = *state.triggerTransaction;
  if (state.triggerTerminal) definition->triggerTerminal = *state.triggerTerminal;
  return *definition;
}

// The local or external queue that a name leads to.
TransientData::Definition TransientData::target(Name<4> name) {
  for (int step = 0; step <= kMaxIndirections; ++step) {
    const Definition definition = definitionOf(name);
    refuseUnless(destination(definition).enabled, Condition::disabled);
    refuseUnless(definition.type != Type::remote, Condition::sysIdErr);
    if (definition.type != Type::indirect) return definition;
    name = definition.indirectQueue;
  }
  throw Refused{Condition::qIdErr};
}

std::unique_ptr<Queue> TransientData::open(Task& task, const Definition& definition) {
  const QueueName name{QueueName::Family::transient, Name<8>(definition.key.name)};
  return store_.open(task, name, isRecoverable(definition), Intent::change);
}

ExternalQueue& TransientData::external(Destination& destination, const Definition& definition) {
  refuseUnless(!destination.closed, Condition::notOpen);
  return destination.external ? *destination.external : destination.external.emplace(definition);
}

void TransientData::noteLength(Task& task, const Definition& definition, std::size_t count) {
  if (!isRecoverable(definition)) return applyLength(definition, count);
  auto& change = task.state<TaskQueues>(*this).changes[Name<4>(definition.key.name)];
  change = {definition, count, change.emptied || count == 0};
}

// A queue that has reached its trigger level starts its transaction once, and not again until it has been empty.
void TransientData::applyLength(const Definition& definition, std::size_t count) {
  std::atomic<bool>& triggered = destination(definition).triggered;
  if (count == 0) triggered = false;
  if (definition.triggerLevel == 0 || count < definition.triggerLevel || definition.triggerTransaction.empty()) return;
  if (triggered.exchange(true)) return;
  const PendingStart start{
      .tranId = definition.triggerTransaction, .termId = definition.triggerTerminal, .startCode = kStartedByQueue};
  if (monitor_.starts().check(start) == Condition::normal) return monitor_.starts().add(start);
  logLine(fmt::format("Queue {} cannot start transaction {}: check its definition and its terminal",
                      definition.key.name.text(), start.tranId.text()));
}

}  // namespace kova::monitor
