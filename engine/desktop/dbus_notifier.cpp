/*
 * Delivers notifications over D-Bus from a worker thread. Send only queues a task; the task calls
 * Deliver, which opens the connection on first use, builds a Notify call, waits for the answer and
 * so decides whether the delivered count goes up. The connection and the warned flag are touched
 * on the worker alone, so they need no lock, while the count is atomic because other threads may
 * read it.
 */
#include "engine/desktop/dbus_notifier.h"

#include <dbus/dbus.h>

#include <cstdint>
#include <cstdlib>

#include "engine/core/log.h"
#include "engine/desktop/utf8_text.h"

namespace engine {

DbusNotifier::DbusNotifier(std::string busAddress) : address_(std::move(busAddress)) {}

DbusNotifier::~DbusNotifier() {
  // Queued tasks use the connection, so they must have run before it is closed.
  worker_.Flush();
  if (connection_) {
    auto* c = static_cast<DBusConnection*>(connection_);
    dbus_connection_close(c);
    dbus_connection_unref(c);
  }
}

void DbusNotifier::Send(std::string summary, std::string body) {
  worker_.Post([this, summary = std::move(summary), body = std::move(body)] {
    if (Deliver(summary, body)) ++delivered_;
  });
}

void DbusNotifier::Flush() { worker_.Flush(); }

bool DbusNotifier::Deliver(const std::string& summary, const std::string& body) {
  DBusError error;
  dbus_error_init(&error);
  auto fail = [&](const std::string& why) {
    const bool first = !warned_;
    warned_ = true;
    // Said once: a desktop without the service says so on every notification otherwise.
    if (first) Log::Warning("notification not sent to the desktop: " + why);
    dbus_error_free(&error);
    return false;
  };
  auto* c = static_cast<DBusConnection*>(connection_);
  if (!c) {
    const char* session = std::getenv("DBUS_SESSION_BUS_ADDRESS");
    if (address_.empty() && (!session || !*session)) {
      // No session bus: libdbus would try to start one of its own; a game should not.
      return fail("no session bus");
    } else if (address_.empty()) {
      c = dbus_bus_get_private(DBUS_BUS_SESSION, &error);
    } else if ((c = dbus_connection_open_private(address_.c_str(), &error)) && !dbus_bus_register(c, &error)) {
      // A connection opened by address cannot be used before it is registered with the bus. It is
      // private, so it has to be closed before its last reference goes.
      dbus_connection_close(c);
      dbus_connection_unref(c);
      c = nullptr;
    }
    if (!c) return fail(error.message ? error.message : "no session bus");
    // By default libdbus ends the process when a connection got from dbus_bus_get_private loses
    // its bus.
    dbus_connection_set_exit_on_disconnect(c, FALSE);
    // Stored only when ready for use; after a failed attempt it stays null and the next
    // notification tries again.
    connection_ = c;
  }
  DBusMessage* call = dbus_message_new_method_call("org.freedesktop.Notifications", "/org/freedesktop/Notifications",
                                                   "org.freedesktop.Notifications", "Notify");
  if (!call) return fail("out of memory");
  const char* app = kAppName;
  const char* icon = "";
  // The bus takes UTF-8 only, and libdbus aborts the process on anything else: bad bytes are
  // replaced, as the JVM host does.
  const std::string summaryText = Utf8Text::Repaired(summary), bodyText = Utf8Text::Repaired(body);
  const char* s = summaryText.c_str();
  const char* b = bodyText.c_str();
  dbus_uint32_t replaces = 0;
  dbus_int32_t timeout = -1;  // the service's own
  DBusMessageIter args, actions, hints;
  dbus_message_iter_init_append(call, &args);
  dbus_message_iter_append_basic(&args, DBUS_TYPE_STRING, &app);
  dbus_message_iter_append_basic(&args, DBUS_TYPE_UINT32, &replaces);
  dbus_message_iter_append_basic(&args, DBUS_TYPE_STRING, &icon);
  dbus_message_iter_append_basic(&args, DBUS_TYPE_STRING, &s);
  dbus_message_iter_append_basic(&args, DBUS_TYPE_STRING, &b);
  // Notify has a fixed signature of eight arguments in this order, so the unused actions and hints
  // still go as empty arrays.
  dbus_message_iter_open_container(&args, DBUS_TYPE_ARRAY, "s", &actions);
  dbus_message_iter_close_container(&args, &actions);
  dbus_message_iter_open_container(&args, DBUS_TYPE_ARRAY, "{sv}", &hints);
  dbus_message_iter_close_container(&args, &hints);
  dbus_message_iter_append_basic(&args, DBUS_TYPE_INT32, &timeout);
  // Holds the worker for up to 2000 ms. Null covers an error reply as well as no reply, with the
  // reason in `error`.
  DBusMessage* reply = dbus_connection_send_with_reply_and_block(c, call, 2000, &error);
  dbus_message_unref(call);
  if (!reply) return fail(error.message ? error.message : "no answer");
  dbus_message_unref(reply);
  return true;
}

}  // namespace engine
