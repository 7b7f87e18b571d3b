// The program: the command line, the folder for its files, the application
// object, the frame and the client context; start-up, the message loop, and
// the end in its order.
#include <QTimer>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "commands/client_context.h"
#include "commands/network_list.h"
#include "core/command_line.h"
#include "core/files_folder.h"
#include "core/opened_link.h"
#include "core/records/history_search.h"
#include "core/records/history_store.h"
#include "core/session.h"
#include "platform/clock.h"
#include "platform/hand_over.h"
#include "platform/private_folder.h"
#include "platform/signals.h"
#include "platform/tcp_socket.h"
#include "ui/dialogs/unsent_box.h"
#include "ui/frame/irc_frame.h"
#include "ui/frame/tick_loop.h"
#include "ui/irc_application.h"

namespace {

const char* Environment(const char* name) {
  const char* value = std::getenv(name);
  return value ? value : "";
}

// The folder chosen by the command line, made and entered; a sentence for
// a box when that fails.
std::string EnterFilesFolder(const zelko::CommandLine& line) {
  const zelko::FolderChoice choice =
      zelko::ChooseFilesFolder(line.folder, Environment("XDG_CONFIG_HOME"), Environment("HOME"));
  if (!choice.problem.empty()) return choice.problem;
  if (choice.path.empty()) return {};
  std::string why = zelko::MakePrivateFolder(choice.path);
  if (why.empty()) why = zelko::EnterFolder(choice.path);
  return why.empty() ? why : "Cannot keep the settings in " + why;
}

// --search: the history of the chosen folder, read without entering it or
// starting a window.
int SearchHistory(const zelko::CommandLine& line) {
  const zelko::FolderChoice choice =
      zelko::ChooseFilesFolder(line.folder, Environment("XDG_CONFIG_HOME"), Environment("HOME"));
  if (!choice.problem.empty()) {
    std::cerr << "zelko: " << choice.problem << "\n";
    return zelko::kSearchFailed;
  }
  const std::string folder = choice.path.empty() ? std::string(".") : choice.path;
  return zelko::PrintHistorySearch(folder + "/" + std::string(zelko::kHistoryFileName),
                                   *line.search, std::cout, std::cerr);
}

// A link for the program that already runs goes there, and no second client
// starts: the exit status, or nothing when none runs and this one starts.
std::optional<int> HandOverToRunning(const std::string& path, const std::string& link) {
  switch (zelko::HandOverLink(path, link)) {
    case zelko::HandOverResult::Taken: return 0;
    case zelko::HandOverResult::NobodyListens: return std::nullopt;
    case zelko::HandOverResult::NotCarried:
      std::cerr << "zelko: " << zelko::HandOverProblem(link) << "\n";
      return 1;
    case zelko::HandOverResult::Unanswered:
      std::cerr << "zelko: The client that runs did not take the link.\n";
      return 1;
  }
  return std::nullopt;
}

// Links handed over by later starts open here, the frame brought forward.
// The peers are read on a tick of their own, never waited for.
std::unique_ptr<QTimer> ListenForLinks(zelko::HandOverListener* listener, zelko::TIrcFrame& frame,
                                       zelko::NetworkList& networks, const zelko::Clock& clock) {
  if (!listener) return nullptr;
  auto timer = std::make_unique<QTimer>();
  timer->setInterval(zelko::kTickMilliseconds);
  QObject::connect(timer.get(), &QTimer::timeout, &frame, [listener, &frame, &networks, &clock] {
    for (const std::string& text : listener->Take(clock.Now())) {
      frame.showNormal();
      frame.raise();
      frame.activateWindow();
      zelko::OpenLinkInNetworks(networks, text);
    }
  });
  timer->start();
  return timer;
}

}  // namespace

int main(int argc, char** argv) {
  const zelko::CommandLine line = zelko::ReadCommandLine({argv + 1, argv + argc});
  if (line.help) {
    std::cout << zelko::UsageText();
    return 0;
  }
  if (line.version) {
    std::cout << zelko::VersionText();
    return 0;
  }
  if (!line.problem.empty()) {
    std::cerr << "zelko: " << line.problem << "\n\n" << zelko::UsageText();
    return 2;
  }
  if (line.search) return SearchHistory(line);
  // Before the toolkit starts: it looks for this folder and warns without it.
  const std::string handOverPath = zelko::HandOverPath(zelko::PrepareRuntimeFolder());
  // Taken first: of two starts at the same moment one listens, and the other
  // finds it and hands its link over.
  const auto listener = zelko::HandOverListener::Listen(handOverPath);
  if (!listener && line.link) {
    if (const std::optional<int> end = HandOverToRunning(handOverPath, *line.link)) return *end;
  }

  zelko::StartSockets();
  // SIGTERM, SIGHUP and SIGINT end the program as Exit does (the tick sees them).
  zelko::CatchStopSignals();
  // Named from where the program was started, before it enters its folder.
  std::optional<std::string> recordFile;
  if (line.record) recordFile = std::filesystem::absolute(*line.record).string();
  // The toolkit sees only its own arguments.
  std::vector<char*> toolkitArguments{argv[0]};
  std::vector<std::string> toolkitWords = line.toolkitArguments;
  for (std::string& word : toolkitWords) toolkitArguments.push_back(word.data());
  toolkitArguments.push_back(nullptr);
  int toolkitCount = static_cast<int>(toolkitArguments.size()) - 1;
  zelko::TIrcApplication application(toolkitCount, toolkitArguments.data());
  zelko::SystemClock clock;
  zelko::TcpConnector connector;
  zelko::TIrcFrame frame;
  zelko::ClientContext context(frame, connector, clock);
  frame.Attach(context);
  zelko::NetworkList networks(context);
  frame.AttachNetworks(networks);
  frame.HearStopSignals();  // also in the boxes of the start, before the ticks run
  if (const std::string problem = EnterFilesFolder(line); !problem.empty()) {
    frame.MessageBox(problem, "Fatal error", nullptr);
    return 1;
  }
  if (line.link) {
    if (const auto link = zelko::UsableLink(context.desktop, *line.link)) frame.SetStartLink(*link);
  }
  if (recordFile) frame.SetRecordFile(*recordFile);
  if (!frame.SetUp()) return frame.EndRequested().value_or(0);
  // The first network's channels of the last run wait for its welcome; the
  // other networks start, those marked so connecting.
  networks.RejoinFirst();
  networks.AddConfigured();
  const auto linkTimer = ListenForLinks(listener.get(), frame, networks, clock);
  const int loop = zelko::TIrcApplication::exec();
  if (frame.EndRequested()) return *frame.EndRequested();
  frame.ShutDown();
  frame.hide();
  // Lines still queued, then the farewell QUIT when connected; the socket
  // closes. What could not go in time is named, not dropped in silence: in
  // a box, or where nobody may be there to answer one, on standard error.
  const std::vector<zelko::UnsentLine> unsent = networks.SayFarewellAll();
  if (frame.EndedUnattended()) {
    if (!unsent.empty()) std::cerr << "zelko: " << zelko::UnsentLinesText(unsent) << "\n";
  } else {
    zelko::ShowUnsentLines(unsent);
  }
  for (const auto& network : networks.All()) {
    network->context->log.EndAll();
    network->context->history.Flush(zelko::HistoryFeed::kEndBudget);
  }
  context.recorder.Stop();
  return loop;
}
