#include "cmdtools/watchlnk/carrier.h"

#include "platform/ipc/memory.h"

namespace kova::watch {
namespace {

// As typed, or the operator could not touch a line that shows lower-case data without changing all of it.
constexpr Descriptor kReceive = "I L   A         ";

class PostAtEnd {
 public:
  explicit PostAtEnd(os::EventHandle event) : event_(event) {}
  PostAtEnd(const PostAtEnd&) = delete;
  PostAtEnd& operator=(const PostAtEnd&) = delete;
  ~PostAtEnd() { event_.post(); }

 private:
  os::EventHandle event_;
};

void receive(command::Task& task, EdfEventRecord& answer, Bytes data) {
  task.prepare(Condition::lengErr);
  Be16 length = static_cast<std::uint16_t>(data.size());
  task.issue(Command::receive, kReceive, {data, {}, bytesOf(length)}, Condition::lengErr);
  answer.length = std::min<std::uint16_t>(length, static_cast<std::uint16_t>(data.size()));
  answer.cursor = task.cursor();
  answer.control = static_cast<char>(task.aid());
}

}  // namespace

Status carry(command::Task& task, const EdfEventRecord& request) {
  if (!os::isShared(request.block)) return Status::invalidAddress;
  const Result<os::SharedBlock> block = os::SharedBlock::get(request.block);
  if (!block) return block.status();
  if (block->bytes().size() < sizeof request + request.length) return Status::invalidAddress;
  const Result<os::Event> done = os::Event::open(request.done);
  if (!done) return done.status();

  // Only the hook's own block begins with the same record; no other shared memory is to be shown or overwritten.
  EdfEventRecord& head = *block->as<EdfEventRecord>();
  if (head.block != request.block || head.done != request.done) return Status::invalidAddress;

  const PostAtEnd wakeHook(done->handle());
  head.data = block->address().plus(sizeof head);
  const Bytes data = block->bytes().subspan(sizeof head, request.length);
  if (request.operation == Operation::receive) {
    receive(task, head, data);
  } else {
    task.send(data, true, request.control);
  }
  return Status::ok;
}

}  // namespace kova::watch
