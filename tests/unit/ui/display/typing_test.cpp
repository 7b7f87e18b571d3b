// Helps for typing: input history, Tab completion, pastes of several lines.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ui/display/input_history.h"
#include "ui/display/paste.h"
#include "ui/display/tab_completion.h"

namespace zelko {
namespace {

TEST(InputHistory, UpAndDownWalkTheLinesAndKeepTheDraft) {
  InputHistory history;
  EXPECT_EQ(history.Older("draft"), std::nullopt);
  history.Add("one");
  history.Add("two");
  history.Add("two");  // a repeat is kept once
  history.Add("three");
  EXPECT_EQ(history.Older("half typed"), "three");
  EXPECT_EQ(history.Older("three"), "two");
  EXPECT_EQ(history.Older("two"), "one");
  EXPECT_EQ(history.Older("one"), std::nullopt);
  EXPECT_EQ(history.Newer(), "two");
  EXPECT_EQ(history.Newer(), "three");
  EXPECT_EQ(history.Newer(), "half typed");
  EXPECT_EQ(history.Newer(), std::nullopt);
  // Entering a line starts the walk again from the newest.
  EXPECT_EQ(history.Older("x"), "three");
  history.Add("four");
  EXPECT_EQ(history.Older(""), "four");
  EXPECT_EQ(history.Newer(), "");
}

TEST(InputHistory, KeepsItsCapacity) {
  InputHistory history(100);
  for (int k = 0; k < 250; ++k) history.Add("line " + std::to_string(k));
  EXPECT_EQ(history.Size(), 100u);
  std::optional<std::string> oldest;
  for (std::optional<std::string> line = history.Older(""); line; line = history.Older(*line)) {
    oldest = line;
  }
  EXPECT_EQ(oldest, "line 150");
}

CompletionSources Sources() {
  CompletionSources sources;
  sources.nicks = {"carl", "carol", "Cal", "bob", "al", "alice"};
  sources.channels = {"#chat", "#Chess", "#other"};
  sources.commands = {"JOIN", "JOINED", "MSG", "ME", "QUERY"};
  return sources;
}

TEST(TabCompletion, CompletesAndCycles) {
  struct Step {
    std::string line;
    std::size_t cursor;
    std::optional<Completed> result;
  };
  struct Case {
    std::string name;
    std::vector<Step> steps;  // each Tab with what the line holds then
  };
  const std::vector<Case> cases = {
      {"nick at the start of the line",
       {{"ca", 2, Completed{"carl: ", 6}},
        {"carl: ", 6, Completed{"carol: ", 7}},
        {"carol: ", 7, Completed{"Cal: ", 5}},
        {"Cal: ", 5, Completed{"carl: ", 6}}}},
      {"nick later in the line", {{"hi bo", 5, Completed{"hi bob ", 7}}}},
      {"the cursor inside the line", {{"hi bo and more", 5, Completed{"hi bob  and more", 7}}}},
      {"a nick that starts another",
       {{"al", 2, Completed{"al: ", 4}}, {"al: ", 4, Completed{"alice: ", 7}}}},
      {"case by IRC rules", {{"BO", 2, Completed{"bob: ", 5}}}},
      {"channels",
       {{"join #ch", 8, Completed{"join #chat ", 11}},
        {"join #chat ", 11, Completed{"join #Chess ", 12}}}},
      {"commands at the start",
       {{"/jo", 3, Completed{"/join ", 6}}, {"/join ", 6, Completed{"/joined ", 8}}}},
      {"a slash later is a word", {{"a /jo", 5, std::nullopt}}},
      {"nothing matches", {{"zz", 2, std::nullopt}}},
      {"no word", {{"hi ", 3, std::nullopt}}},
      {"a new word starts a new cycle",
       {{"ca", 2, Completed{"carl: ", 6}}, {"carl: b", 7, Completed{"carl: bob ", 10}}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TabCompleter completer;
    for (const Step& step : c.steps) {
      EXPECT_EQ(completer.Complete(step.line, step.cursor, Sources()), step.result) << step.line;
    }
  }
}

TEST(TabCompletion, SpeakersComeFirst) {
  RecentSpeakers speakers;
  speakers.Spoke("Carol");
  speakers.Spoke("bob");
  speakers.Spoke("carol");  // most recent, once
  EXPECT_EQ(speakers.Nicks(), (std::vector<std::string>{"carol", "bob"}));
  const std::vector<std::string> names = {"@carl", "+carol ", "bob", "me", "@+zed ", "carol", " "};
  EXPECT_EQ(CompletionNicks(names, speakers.Nicks(), "ME"),
            (std::vector<std::string>{"carol", "bob", "carl", "zed"}));
  TabCompleter completer;
  CompletionSources sources;
  sources.nicks = CompletionNicks(names, speakers.Nicks(), "me");
  EXPECT_EQ(completer.Complete("ca", 2, sources), (Completed{"carol: ", 7}));
}

// A burst from many people keeps the most recent speakers, newest first,
// each once, whoever spoke in between.
TEST(TabCompletion, SpeakersOfABurstAreTheMostRecentOnes) {
  RecentSpeakers speakers(3);
  for (int i = 0; i < 1000; ++i) speakers.Spoke("talker" + std::to_string(i));
  speakers.Spoke("TALKER997");
  speakers.Spoke("talker998");
  EXPECT_EQ(speakers.Nicks(), (std::vector<std::string>{"talker998", "TALKER997", "talker999"}));
  for (int i = 0; i < 5; ++i) speakers.Spoke("ann");
  EXPECT_EQ(speakers.Nicks(), (std::vector<std::string>{"ann", "talker998", "TALKER997"}));
}

TEST(Paste, LinesWithWhatTheInputLineHeld) {
  EXPECT_FALSE(HoldsLineBreak("one line"));
  EXPECT_TRUE(HoldsLineBreak("a\rb"));
  EXPECT_EQ(PastedLines("say: ", "one\r\ntwo\n\nthree\rfour", " end"),
            (std::vector<std::string>{"say: one", "two", "three", "four end"}));
  EXPECT_EQ(PastedLines("", "\n  \n\r\n", ""), std::vector<std::string>{});
  EXPECT_EQ(PastedLines("", "a\n", ""), std::vector<std::string>{"a"});
}

}  // namespace
}  // namespace zelko
