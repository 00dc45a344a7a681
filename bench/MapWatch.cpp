// Times a program from exec to its first top-level window being mapped on the X display, and
// reports its resident memory once the window has painted.
//
// Usage: startup-watch [--settle MS] [--timeout MS] -- PROGRAM [ARGS...]
// Prints one line: "<milliseconds to map> <VmRSS kB after settling> <VmHWM kB> <processor
// milliseconds spent by the time of the map>", then ends the program (SIGTERM) and waits for it.
// Exit status 1 when no window was mapped in time. The processor time (all threads, from
// /proc/PID/task/*/schedstat) does not grow when other processes share the machine, the wall
// time does.
//
// The watcher listens for MapNotify on the root window (substructure events) before it forks, so
// the map is heard the moment the server performs it: with no window manager the program's own
// window, under a reparenting one the frame round it. Override-redirect windows (menus, tooltips)
// do not count. The clock starts just before fork; fork and exec are part of what is measured,
// as they are for a user starting the program.

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>
#include <xcb/xcb.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <thread>

namespace {

using Clock = std::chrono::steady_clock;

struct FreeEvent {
  void operator()(xcb_generic_event_t* event) const { std::free(event); }
};
using EventPointer = std::unique_ptr<xcb_generic_event_t, FreeEvent>;

// A field of /proc/PID/status in kB, or -1.
long StatusKb(pid_t pid, const char* field) {
  std::ifstream status("/proc/" + std::to_string(pid) + "/status");
  std::string line;
  const std::size_t length = std::strlen(field);
  while (std::getline(status, line)) {
    if (line.compare(0, length, field) == 0 && line.size() > length && line[length] == ':') {
      return std::strtol(line.c_str() + length + 1, nullptr, 10);
    }
  }
  return -1;
}

// Processor time of all the process's threads so far, in milliseconds.
double ProcessorMs(pid_t pid) {
  double total = 0;
  std::error_code error;
  for (const auto& task :
       std::filesystem::directory_iterator("/proc/" + std::to_string(pid) + "/task", error)) {
    std::ifstream schedstat(task.path() / "schedstat");
    unsigned long long onCpuNs = 0;
    if (schedstat >> onCpuNs) total += static_cast<double>(onCpuNs) / 1e6;
  }
  return total;
}

int Usage() {
  std::fputs("Usage: startup-watch [--settle MS] [--timeout MS] -- PROGRAM [ARGS...]\n", stderr);
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  int settleMs = 500;
  int timeoutMs = 20000;
  int first = 1;
  for (; first < argc; ++first) {
    const std::string argument = argv[first];
    if (argument == "--") {
      ++first;
      break;
    }
    if (first + 1 >= argc) return Usage();
    if (argument == "--settle") {
      settleMs = std::atoi(argv[++first]);
    } else if (argument == "--timeout") {
      timeoutMs = std::atoi(argv[++first]);
    } else {
      return Usage();
    }
  }
  if (first >= argc) return Usage();

  xcb_connection_t* connection = xcb_connect(nullptr, nullptr);
  if (xcb_connection_has_error(connection)) {
    std::fputs("startup-watch: cannot open the display\n", stderr);
    return 2;
  }
  const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(connection)).data->root;
  const std::uint32_t mask = XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
  // Checked, so that the server has the mask before the program starts.
  if (xcb_generic_error_t* error = xcb_request_check(
          connection,
          xcb_change_window_attributes_checked(connection, root, XCB_CW_EVENT_MASK, &mask))) {
    std::free(error);
    std::fputs("startup-watch: cannot watch the root window\n", stderr);
    return 2;
  }
  // Windows mapped before the program starts (a window manager's own) are not its.
  while (EventPointer event{xcb_poll_for_event(connection)}) {
  }

  const Clock::time_point start = Clock::now();
  const pid_t child = fork();
  if (child < 0) {
    std::perror("startup-watch: fork");
    return 2;
  }
  if (child == 0) {
    close(xcb_get_file_descriptor(connection));
    execvp(argv[first], argv + first);
    std::perror("startup-watch: exec");
    _exit(127);
  }

  const int fd = xcb_get_file_descriptor(connection);
  double mappedMs = -1;
  double processorMs = -1;
  const Clock::time_point deadline = start + std::chrono::milliseconds(timeoutMs);
  while (mappedMs < 0) {
    while (EventPointer event{xcb_poll_for_event(connection)}) {
      if ((event->response_type & 0x7F) != XCB_MAP_NOTIFY) continue;
      const auto* map = reinterpret_cast<const xcb_map_notify_event_t*>(event.get());
      if (map->override_redirect) continue;
      mappedMs = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
      processorMs = ProcessorMs(child);
      break;
    }
    if (mappedMs >= 0 || xcb_connection_has_error(connection)) break;
    const auto left =
        std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
    if (left <= 0) break;
    pollfd wait{fd, POLLIN, 0};
    poll(&wait, 1, static_cast<int>(left));
  }

  long rss = -1;
  long peak = -1;
  if (mappedMs >= 0) {
    // The first paint follows the map; by then the program is idle.
    std::this_thread::sleep_for(std::chrono::milliseconds(settleMs));
    rss = StatusKb(child, "VmRSS");
    peak = StatusKb(child, "VmHWM");
  }
  kill(child, SIGTERM);
  int status = 0;
  waitpid(child, &status, 0);
  xcb_disconnect(connection);
  if (mappedMs < 0) {
    std::fputs("startup-watch: no window was mapped\n", stderr);
    return 1;
  }
  std::printf("%.2f %ld %ld %.2f\n", mappedMs, rss, peak, processorMs);
  return 0;
}
