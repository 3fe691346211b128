/*
 * Registers the queue commands with the monitor and sends each to temporary storage or transient
 * data. Write, read and delete share a command code for both kinds, and an option in the request
 * decides. FileControl must already be in the monitor, since the store is built from it.
 */
#include "monitor/queues/queue_control.h"

#include "monitor/files/data_commands.h"
#include "monitor/files/file_control.h"

namespace kova::monitor {
namespace {

constexpr Option kTransient{6, '1'};

}  // namespace

QueueControl::QueueControl(Monitor& monitor)
    : store_(*monitor.find<FileControl>()), temporary_(monitor, store_), transient_(monitor, store_) {
  CommandTable& commands = monitor.commands();
  const auto serve = [&](Command command, auto temporary, auto transient) {
    // The handler copies the two member pointers but keeps this object by address, so the object
    // must stay in place while commands are served.
    commands.serve(command, localCommand([=, this](Task& task, const Request& request) {
                     // Set before the dispatch, so the name is there even when the command is
                     // refused.
                     task.block().eibRsrce = request.name();
                     return request.has(kTransient) ? (transient_.*transient)(task, request)
                                                    : (temporary_.*temporary)(task, request);
                   }));
  };
  serve(Command::writeQueue, &TemporaryStorage::write, &TransientData::write);
  serve(Command::readQueue, &TemporaryStorage::read, &TransientData::read);
  serve(Command::deleteQueue, &TemporaryStorage::erase, &TransientData::erase);
  commands.serve(Command::inquireTdQueue, refusable(std::bind_front(&TransientData::inquire, &transient_)));
  commands.serve(Command::setTdQueue, refusable(std::bind_front(&TransientData::set, &transient_)));
}

}  // namespace kova::monitor
