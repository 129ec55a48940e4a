/*
 * Checks the eject sequence at three levels: parsing lsof output, wording the alert, and running a
 * whole Ejector over simulated volumes, processes and applications. The first two are tables of
 * inputs and exact results. The Ejector tests share a fixture that records announcements and
 * alerts and answers an alert with a preset button index. Each sets up the refusal, the lsof
 * output and the running applications first, then calls eject, drains the scheduler, and advances
 * simulated time when a later check matters.
 */
#include "HalvexKit/Ejector.h"
#include "HalvexFixture.h"

namespace orbel::halvex::test {

namespace {

// Ends the last line with a newline too, as a line-based tool does. An empty list therefore gives
// one lone newline rather than zero bytes, and that is what the "empty output" case feeds the
// parser.
QByteArray lsofLines(const QStringList& lines) {
    return (lines.join('\n') + '\n').toUtf8();
}

// The lines follow lsof's field format, where the first letter says what follows: p a process id,
// c a command, f a descriptor, n a file name. The expected blockers are compared as a vector, so
// their order counts.
struct ParseCase {
    const char* name;
    QStringList lines;
    std::vector<Blocker> expected;
};

// GoogleTest finds this overload through the argument's namespace and prints the case name instead
// of the raw bytes of the struct.
void PrintTo(const ParseCase& c, std::ostream* os) {
    *os << c.name;
}

class LsofParse : public ::testing::TestWithParam<ParseCase> {};

TEST_P(LsofParse, CountsOpenFilesPerProcessMostFirst) {
    // 999 plays the part of our own process id: the case that lists p999 must come back with no
    // blockers.
    EXPECT_EQ(parseLsofOutput(lsofLines(GetParam().lines), 999), GetParam().expected) << GetParam().name;
}

// Files are counted by their n lines: 456 has no f line and still counts 1. The p line decides who
// owns what follows, so after a rejected one such as p12x the files belong to nobody. 4294967297
// is 2^32 + 1 and would turn into pid 1 if cut to 32 bits, so it must be refused, while +8 reads
// as 8. A command names a process only when it comes before the first file: after "p6", "n/y" the
// line "cstray" leaves the name empty.
INSTANTIATE_TEST_SUITE_P(
    Table, LsofParse,
    ::testing::Values(ParseCase{"two processes",
                                {"p123", "cPreview", "f5", "n/media/X/a", "f6", "n/media/X/b", "p456", "cmds",
                                 "n/media/X/c"},
                                {{123, "Preview", 2}, {456, "mds", 1}}},
                      ParseCase{"more files sort first",
                                {"p1", "ca", "n/x", "p2", "cb", "n/x", "n/y"},
                                {{2, "b", 2}, {1, "a", 1}}},
                      ParseCase{"a bad pid leaves its files uncounted",
                                {"p12x", "cbad", "n/x", "p", "n/y", "p7", "cgood", "n/z"},
                                {{7, "good", 1}}},
                      ParseCase{"files before any process", {"n/x", "n/y"}, {}},
                      ParseCase{"our own process", {"p999", "corbel", "n/x"}, {}},
                      ParseCase{"out of range and signs",
                                {"p4294967297", "n/x", "p+8", "cplus", "n/y", "p-3", "n/z"},
                                {{8, "plus", 1}}},
                      ParseCase{"a process without a command is not named after the one before",
                                {"p5", "cfirst", "n/x", "p6", "n/y", "cstray", "p7", "n/z"},
                                {{5, "first", 1}, {6, "", 1}, {7, "", 1}}},
                      ParseCase{"a later command does not rename",
                                {"p5", "cfirst", "n/x", "csecond", "n/y"},
                                {{5, "first", 2}}},
                      ParseCase{"empty output", {}, {}}));

// The blockers shown and the applications that can be quit are separate lists, because a
// background process is named in the text but gets no button.
struct AlertCase {
    const char* name;
    std::vector<BlockerLine> shown;
    QStringList quittable;
    const char* informative;
    QStringList buttons;
};

void PrintTo(const AlertCase& c, std::ostream* os) {
    *os << c.name;
}

class AlertTexts : public ::testing::TestWithParam<AlertCase> {};

TEST_P(AlertTexts, NameTheBlockersAndOfferToQuitTheApplications) {
    const AlertCase& c = GetParam();
    // The last argument is the system's own refusal text. It shows up in the alert only in the
    // case without known blockers, where it is the one concrete detail to give.
    const EjectAlert alert = ejectAlert("Pendrive", c.shown, c.quittable, "o alvo está ocupado");
    EXPECT_EQ(alert.message, "Não deu para ejetar Pendrive");
    EXPECT_EQ(alert.informative, QString::fromUtf8(c.informative)) << c.name;
    EXPECT_EQ(alert.buttons, c.buttons) << c.name;
}

// One open file takes the singular and more take the plural; one application is named on the
// button and three are counted. Button order matters, since the answer is an index: quitting comes
// first and cancelling second. With nothing to quit, a single OK remains, even if blockers are
// listed.
INSTANTIATE_TEST_SUITE_P(
    Table, AlertTexts,
    ::testing::Values(
        AlertCase{"one application",
                  {{"Visualizador", 1}},
                  {"Visualizador"},
                  "Estão usando arquivos dele:\n\n• Visualizador — 1 arquivo aberto",
                  {"Fechar o Visualizador e ejetar", "Cancelar"}},
        AlertCase{
            "three applications",
            {{"a", 3}, {"b", 2}, {"c", 2}},
            {"a", "b", "c"},
            "Estão usando arquivos dele:\n\n• a — 3 arquivos abertos\n• b — 2 arquivos abertos\n• c — 2 "
            "arquivos abertos",
            {"Fechar os 3 apps e ejetar", "Cancelar"}},
        AlertCase{"only background processes",
                  {{"tracker-miner", 2}},
                  {},
                  "Estão usando arquivos dele:\n\n• tracker-miner — 2 arquivos abertos",
                  {"OK"}},
        AlertCase{"nothing known",
                  {},
                  {},
                  "Algum app está usando o disco, mas o sistema não disse qual (pode ser do sistema, como o "
                  "indexador de arquivos ou um backup). Feche o que estiver usando arquivos dele e tente de "
                  "novo.\n\no alvo está ocupado",
                  {"OK"}}));

TEST(EjectAlertTest, ListsOnlyTheFirstEightBlockersButOffersEveryApplication) {
    std::vector<BlockerLine> shown;
    QStringList quittable;
    // Counts down so that the blockers arrive with the most files first, the order the parser
    // gives. The ninth and last, app1, is then the one to be cut.
    for (int i = 9; i >= 1; --i) {
        shown.push_back({QString("app%1").arg(i), i});
        quittable << QString("app%1").arg(i);
    }
    const EjectAlert alert = ejectAlert("X", shown, quittable, {});
    EXPECT_TRUE(alert.informative.contains("app2"));
    // The trailing space matches how a line continues after the name, as in "app1 — 1 arquivo
    // aberto".
    EXPECT_FALSE(alert.informative.contains("app1 "));
    // Two line breaks follow the introduction and seven separate the eight listed blockers, 9 in
    // all. A ninth line would make it 10.
    EXPECT_EQ(alert.informative.count('\n'), 2 + 7);
    EXPECT_EQ(alert.buttons.front(), "Fechar os 9 apps e ejetar");
}

} // namespace

// The volume's path ties the pieces together: it is the id passed to eject, the key of the refusal
// and the last argument of the lsof command. Changing it in one place means changing it in all
// three.
class EjectorTest : public HalvexTest {
protected:
    void SetUp() override {
        HalvexTest::SetUp();
        volume = VolumeInfo{
            .id = "/media/pen", .name = "Pendrive", .total = 100, .available = 50, .isRemovable = true};
        sim.volumes->volumes = {volumeWithFree("/media/pen", "Pendrive", 50)};
        ejector = std::make_unique<Ejector>(
            [this](const QString& message, const QString& symbol, double seconds) {
                // Packs the three arguments into one string, so a test compares a whole
                // announcement at once, as in "Pendrive ejetado|eject.fill|1.6".
                announced << QString("%1|%2|%3").arg(message, symbol).arg(seconds);
            },
            [this](const EjectAlert& alert) {
                // The alert is recorded before duringAlert runs, and the answer is given last. The
                // hook can thus change the simulated system at the moment a user would still be
                // reading the dialog.
                alerts.push_back(alert);
                if (duringAlert)
                    duringAlert();
                return answer;
            });
    }
    void TearDown() override {
        // The Ejector goes before the base class takes down the simulation it works with, and
        // while the members its callbacks write to are still there.
        ejector.reset();
        HalvexTest::TearDown();
    }
    // The refusal stays in place, so a retry is refused again as well. The output is stored under
    // the complete command line, which must match the arguments the Ejector passes, order
    // included.
    void refuseWithBlockers(const QStringList& lsof) {
        sim.volumes->refusals["/media/pen"] = "o alvo está ocupado";
        platform::ProcessOutput output;
        output.started = true;
        output.exitCode = 0;
        output.standardOutput = lsofLines(lsof);
        sim.processes->outputs[{"lsof", "-F", "pcn", "+f", "--", "/media/pen"}] = output;
    }

    VolumeInfo volume;
    std::unique_ptr<Ejector> ejector;
    QStringList announced;
    std::vector<EjectAlert> alerts;
    // Index of the button pressed in every alert of the test; the default 0 is the first button,
    // which quits the applications when there are any.
    int answer = 0;
    std::function<void()> duringAlert;
};

TEST_F(EjectorTest, ASuccessfulEjectAnnouncesItAndAsksNoOne) {
    ejector->eject(volume);
    sim.scheduler->drain();
    EXPECT_EQ(announced, QStringList{"Pendrive ejetado|eject.fill|1.6"});
    EXPECT_TRUE(alerts.empty());
    // A successful eject has no reason to look for blockers, so lsof must not have been started.
    EXPECT_TRUE(sim.processes->runs.empty());
}

TEST_F(EjectorTest, ARefusalNamesTheApplicationQuitsItWhenAskedAndTriesAgainOnceItIsGone) {
    refuseWithBlockers(
        {"p321", "cviewer", "n/media/pen/a.pdf", "n/media/pen/c.pdf", "p77", "ctracker", "n/media/pen/b"});
    // Only pid 321 is a running application, so it appears under its display name instead of
    // "viewer". Pid 77 matches none: it keeps its command name and is left out of the button.
    sim.workspace->running = {{"org.gnome.Evince", 321, "Visualizador"}};
    ejector->eject(volume);
    sim.scheduler->drain();
    ASSERT_EQ(alerts.size(), 1u);
    EXPECT_EQ(
        alerts[0].informative,
        "Estão usando arquivos dele:\n\n• Visualizador — 2 arquivos abertos\n• tracker — 1 arquivo aberto");
    EXPECT_EQ(alerts[0].buttons.front(), "Fechar o Visualizador e ejetar");
    ASSERT_EQ(sim.workspace->terminateRequests.size(), 1u);
    EXPECT_EQ(sim.workspace->terminateRequests[0].pid, 321);
    // Asking the application to quit does not retry by itself; the second attempt belongs to the
    // first timed check.
    EXPECT_EQ(sim.volumes->ejectRequests.size(), 1);
    // It quit at once: the first check, half a second later, tries again.
    sim.scheduler->advance(platform::Duration(0.5));
    EXPECT_EQ(sim.volumes->ejectRequests.size(), 2);
}

TEST_F(EjectorTest, RetryComesAtTheFirstCheckThatFindsTheApplicationsGone) {
    refuseWithBlockers({"p321", "cviewer", "n/media/pen/a.pdf"});
    sim.workspace->running = {{"org.gnome.Evince", 321, "Visualizador"}};
    // The quit request is made but leaves the application running, so the test decides when it
    // goes.
    sim.workspace->refusingToQuit.insert("org.gnome.Evince");
    ejector->eject(volume);
    sim.scheduler->drain();
    // It quits 1.2 s later: the third check (1.5 s) finds it gone.
    auto quit = sim.scheduler->after(platform::Duration(1.2), [this] { sim.workspace->running.clear(); });
    // The checks at 0.5 s and 1.0 s have passed and found it running. It has been gone since 1.2
    // s, but nothing looks again before 1.5 s.
    sim.scheduler->advance(platform::Duration(1.4));
    EXPECT_EQ(sim.volumes->ejectRequests.size(), 1);
    sim.scheduler->advance(platform::Duration(0.1));
    EXPECT_EQ(sim.volumes->ejectRequests.size(), 2);
}

TEST_F(EjectorTest, RetryGivesUpWaitingAfterTwentyChecks) {
    refuseWithBlockers({"p321", "cviewer", "n/media/pen/a.pdf"});
    sim.workspace->running = {{"org.gnome.Evince", 321, "Visualizador"}};
    sim.workspace->refusingToQuit.insert("org.gnome.Evince");
    ejector->eject(volume);
    sim.scheduler->drain();
    // Twenty checks half a second apart end at 10 s. At 9.9 s the nineteenth, at 9.5 s, is the
    // latest one done, so no retry has been made.
    sim.scheduler->advance(platform::Duration(9.9));
    EXPECT_EQ(sim.volumes->ejectRequests.size(), 1);
    sim.scheduler->advance(platform::Duration(0.1));
    EXPECT_EQ(sim.volumes->ejectRequests.size(), 2);
    // Refused again: the blockers are looked for again and a new alert is shown.
    EXPECT_EQ(alerts.size(), 2u);
}

TEST_F(EjectorTest, CancelOrOkEndsTheSequence) {
    refuseWithBlockers({"p321", "cviewer", "n/media/pen/a.pdf"});
    sim.workspace->running = {{"org.gnome.Evince", 321, "Visualizador"}};
    // Button 1 is "Cancelar" here, since an application can be quit and takes button 0.
    answer = 1;
    ejector->eject(volume);
    sim.scheduler->drain();
    // Three times the longest wait for a quit, so a check left running by mistake would have
    // retried by now.
    sim.scheduler->advance(platform::Duration(30));
    EXPECT_TRUE(sim.workspace->terminateRequests.empty());
    EXPECT_EQ(sim.volumes->ejectRequests.size(), 1);
}

TEST_F(EjectorTest, AProcessThatTookTheQuitCandidatesPidIsNotAskedToQuit) {
    refuseWithBlockers({"p321", "cviewer", "n/media/pen/a.pdf"});
    sim.workspace->running = {{"org.gnome.Evince", 321, "Visualizador"}};
    // While the alert waited, the application ended and its pid went to another program.
    duringAlert = [this] { sim.workspace->running = {{"org.gnome.Terminal", 321, "Terminal"}}; };
    ejector->eject(volume);
    sim.scheduler->drain();
    EXPECT_TRUE(sim.workspace->terminateRequests.empty());
}

TEST_F(EjectorTest, AHungLsofIsKilledAtItsDeadlineAndTheRefusalIsToldWithoutAList) {
    sim.volumes->refusals["/media/pen"] = "o alvo está ocupado";
    sim.processes->hanging.insert("lsof");
    ejector->eject(volume);
    sim.scheduler->drain();
    // While lsof hangs the user is told nothing yet; the alert comes only once the deadline has
    // passed.
    EXPECT_TRUE(alerts.empty());
    sim.scheduler->advance(platform::Duration(Ejector::kLsofDeadlineSeconds));
    ASSERT_EQ(alerts.size(), 1u);
    EXPECT_TRUE(alerts[0].informative.endsWith("o alvo está ocupado"));
    EXPECT_EQ(alerts[0].buttons, QStringList{"OK"});
}

TEST_F(EjectorTest, AMissingLsofStillExplainsTheRefusal) {
    sim.volumes->refusals["/media/pen"] = "o alvo está ocupado";
    // No lsof output was registered, so the sequence has to go on without a list and use the text
    // that names no program.
    ejector->eject(volume);
    sim.scheduler->drain();
    ASSERT_EQ(alerts.size(), 1u);
    EXPECT_TRUE(alerts[0].informative.startsWith("Algum app está usando o disco"));
}

TEST_F(EjectorTest, ADiskServiceThatDoesNotAnswerIsSaidSoWithoutBlamingAnyProgram) {
    sim.volumes->serviceGone = true;
    // A running application is present on purpose: it must not be brought up when the disk service
    // itself is what failed.
    sim.workspace->running = {{"org.gnome.Evince", 321, "Visualizador"}};
    ejector->eject(volume);
    sim.scheduler->drain();
    EXPECT_TRUE(sim.processes->runs.empty());
    ASSERT_EQ(alerts.size(), 1u);
    EXPECT_EQ(alerts[0].message, "Não deu para ejetar Pendrive");
    EXPECT_TRUE(alerts[0].informative.contains("não está respondendo"))
        << alerts[0].informative.toStdString();
    // The raw error text of the service is kept out of what the user reads.
    EXPECT_FALSE(alerts[0].informative.contains("disk service gone"));
    EXPECT_EQ(alerts[0].buttons, QStringList{"OK"});
    EXPECT_TRUE(announced.isEmpty());
}

} // namespace orbel::halvex::test
