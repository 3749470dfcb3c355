// SPDX-FileCopyrightText: 2026 The mitsubishi_fx1s authors
// SPDX-License-Identifier: MIT
//
// fxgate.toml: what is read out of it, and every mistake of a file at once, with its place.

#include "tests/tools/fxgate/gate_support.h"
#include "tests/tools/support/failure_of.h"
#include "tools/fxgate/configuration.h"

#include <QFile>

#include <gtest/gtest.h>

using namespace fxgate;
using namespace gate_tests;

namespace {

ConfigurationFile readIn(const Folder& folder, const QByteArray& toml)
{
    return readConfigurationFile(folder.write("fxgate.toml", toml));
}

// All mistakes as the user sees them, without the folder.
std::string mistakesIn(const Folder& folder, const QByteArray& toml)
{
    QString text;
    for (const fxtools::Mistake& mistake : readIn(folder, toml).mistakes)
        text += mistake.in("f") + '\n';
    return text.remove(folder.path(QString()) + '/').toStdString();
}

bool holds(const std::string& text, const std::string& part)
{
    return text.find(part) != std::string::npos;
}

const char* const least = R"([gateway]
name = "cabinet1"
[broker]
url = "mqtt://localhost"
[plain]
[link.press1]
link = "sim:"
tags = "press1.csv"
)";

}  // namespace

TEST(GateConfiguration, NamesTheGatewaysNameOnceThoughItIsTheNodesToo)
{
    const Folder folder;
    folder.write("press1.csv", "name,address\n");
    const QByteArray toml =
        QByteArray(least).replace("cabinet1", "cabinet 1") + "[sparkplug]\ngroup = \"plant\"\n";
    EXPECT_EQ(mistakesIn(folder, toml),
              "f, line 2, column 8: invalid name 'cabinet 1': expected 1 to 64 letters, digits, _, "
              ". and -\n");
}

TEST(GateConfiguration, IsReadWhole)
{
    const Folder folder;
    folder.write("secret", "hidden");
    folder.write("press1.csv", "name,address\n");
    folder.write("ca.pem", "");
    const ConfigurationFile file = readIn(folder, R"(
[gateway]
name = "cabinet1"
store = "/var/store.db"
store-limit = "2G"
store-age = "36h"
history-per-second = 50
refresh = "10min"
audit = "/var/audit.jsonl"
metrics = "/var/fxgate.prom"
fxhost = "/opt/fxhost"
[broker]
url = "mqtts://broker.example"
protocol = "3.1.1"
user = "me"
password-file = "secret"
ca-file = "ca.pem"
[plain]
prefix = "plant/fx"
[sparkplug]
group = "plant"
primary-host = "scada"
datatypes-always = true
[writes]
allowed = true
oldest = "5s"
per-minute = 6
[link.press1]
link = "serial:/dev/ttyUSB0"
tags = "press1.csv"
writes = true
timeout = "0.5s"
retries = 0
[link.press2]
link = "sim:"
tags = "press1.csv"
)");
    const Configuration& read = file.configuration;
    EXPECT_TRUE(file.mistakes.isEmpty());
    EXPECT_EQ(read.gateway.name, "cabinet1");
    EXPECT_EQ(read.gateway.refreshMs, 600000);
    EXPECT_EQ(read.gateway.audit, "/var/audit.jsonl");
    EXPECT_EQ(read.gateway.metrics, "/var/fxgate.prom");
    EXPECT_EQ(read.gateway.fxhost, "/opt/fxhost");
    EXPECT_EQ(read.store.file, "/var/store.db");
    EXPECT_EQ(read.store.limitBytes, 2147483648);
    EXPECT_EQ(read.store.ageMs, 129600000);
    EXPECT_EQ(read.store.rowsPerSecond, 50);
    EXPECT_EQ(read.broker.host, "broker.example");
    EXPECT_EQ(read.broker.port, 8883);
    EXPECT_TRUE(read.broker.isEncrypted);
    EXPECT_FALSE(read.broker.isVersion5);
    EXPECT_EQ(read.broker.user, "me");
    EXPECT_TRUE(read.broker.passwordFile.endsWith("/secret"));
    EXPECT_TRUE(read.broker.caFile.endsWith("/ca.pem"));
    EXPECT_EQ(read.plain->prefix, "plant/fx");
    EXPECT_EQ(read.sparkplug->group, "plant");
    EXPECT_EQ(read.sparkplug->node, "cabinet1");
    EXPECT_EQ(read.sparkplug->primaryHost, "scada");
    EXPECT_TRUE(read.sparkplug->hasDatatypesAlways);
    EXPECT_TRUE(read.writes.isAllowed);
    EXPECT_EQ(read.writes.oldestMs, 5000);
    EXPECT_EQ(read.writes.perMinute, 6);
    ASSERT_EQ(read.links.keys(), QStringList({"press1", "press2"}));
    EXPECT_EQ(read.links["press1"].link, "serial:/dev/ttyUSB0");
    EXPECT_TRUE(read.links["press1"].tags.endsWith("/press1.csv"));
    EXPECT_TRUE(read.links["press1"].isWritable);
    EXPECT_EQ(read.links["press1"].timeoutMs, 500);
    EXPECT_EQ(read.links["press1"].retries, 0);
}

TEST(GateConfiguration, AllowsNoWritesUnlessItSaysSo)
{
    const Folder folder;
    folder.write("press1.csv", "name,address\n");
    const ConfigurationFile file = readIn(folder, least);
    EXPECT_TRUE(file.mistakes.isEmpty());
    EXPECT_FALSE(file.configuration.writes.isAllowed);
    EXPECT_FALSE(file.configuration.links["press1"].isWritable);
    EXPECT_FALSE(file.configuration.sparkplug);
}

TEST(GateConfiguration, TellsAllMistakesAtOnce)
{
    const Folder folder;
    folder.write("press1.csv", "name,address\n");
    EXPECT_EQ(mistakesIn(folder, R"([gatway]
[gateway]
name = "cabinet/1"
store-limit = "100"
store-age = 7
history-per-second = 0
[broker]
url = "mqtt://broker.example"
protocol = 5
password-file = "none"
cert-file = "none.pem"
[plain]
prefix = "fx/#"
[sparkplug]
node = "a+b"
[writes]
allowed = "yes"
oldest = "1d"
[link."press 1"]
link = "usb:1"
tags = "press1.csv"
[link.press2]
link = "serial:/dev/ttyUSB0"
tags = "missing.csv"
retries = 101
[link.press3]
link = "/dev/ttyUSB0"
tag = "press1.csv"
timeout = 5
)"),
              R"(f, line 1, column 2: unknown key 'gatway'; did you mean 'gateway'?
f, line 3, column 8: invalid name 'cabinet/1': expected 1 to 64 letters, digits, _, . and -
f, line 4, column 15: store-limit must be a size from 1M to 1024G, such as "100M", not '100'
f, line 5, column 13: store-age must be a time from "1min" to "366d", in quotes, not 7
f, line 6, column 22: history-per-second must be a whole number from 1 to 100000, not 0
f, line 8, column 7: mqtt:// is not encrypted, and only allowed for a broker on this machine; use mqtts://
f, line 9, column 12: protocol must be a text in quotes, not 5
f, line 10, column 17: password-file needs a user
f, line 10, column 17: none: No such file or directory
f, line 11, column 13: cert-file and key-file belong together
f, line 11, column 13: none.pem: No such file or directory
f, line 13, column 10: invalid prefix 'fx/#': expected topic levels without + and #, such as fx or plant/fx
f, line 14, column 1: group is missing below [sparkplug]; for example group = "plant"
f, line 15, column 8: invalid name 'a+b': expected 1 to 64 letters, digits, _, . and -
f, line 17, column 11: allowed must be true or false, not 'yes'
f, line 18, column 10: oldest must be a time from "1s" to "1h", in quotes, not '1d'
f, line 19, column 1: invalid name 'press 1': expected 1 to 64 letters, digits, _, . and -
f, line 20, column 8: invalid link 'usb:1': expected sim:, serial:/dev/ttyUSB0?baud=9600, tcp:HOST:PORT or pty:PATH
f, line 24, column 8: missing.csv: No such file or directory
f, line 25, column 11: retries must be a whole number from 0 to 100, not 101
f, line 26, column 1: tags is missing below [link.press3]; for example tags = "press1.csv"
f, line 27, column 8: link press2 already uses this port
f, line 28, column 1: unknown key 'tag'; did you mean 'tags'?
f, line 29, column 11: timeout must be a time from "10ms" to "1min", in quotes, not 5
)");
}

TEST(GateConfiguration, TellsWhatIsMissing)
{
    EXPECT_EQ(mistakesIn(Folder(), ""),
              "f: name is missing below [gateway]; for example name = \"cabinet1\"\n"
              "f: url is missing below [broker]; for example url = "
              "\"mqtts://broker.example:8883\"\n"
              "f: no form for the bus: add [plain], [sparkplug] or both\n"
              "f: a gateway needs 1 to 1000 links: [link.press1] and its keys below\n");
}

TEST(GateConfiguration, TellsWhereItIsNoToml)
{
    EXPECT_EQ(mistakesIn(Folder(), "[gateway]\nname = cabinet1\n").substr(0, 21),
              "f, line 2, column 8: ");
    EXPECT_TRUE(
        holds(mistakesIn(Folder(), "gateway = 5\n"),
              "f, line 1, column 11: gateway must be a table: [gateway] and its keys below\n"));
}

// Found by fuzzing: the parser is undefined there.
TEST(GateConfiguration, IsAsciiOutsideOfTextsAndComments)
{
    EXPECT_EQ(mistakesIn(Folder(), "# '\u00B0\n[gateway]\nname = \"\u00B0\\\"'\"\u00FC\n"),
              "f, line 3, column 14: '\u00FC' must stand in quotes\n");
}

TEST(GateConfiguration, KeepsTheTopicOfTheGatewaysStateFree)
{
    const Folder folder;
    folder.write("press1.csv", "name,address\n");
    EXPECT_EQ(mistakesIn(folder, QByteArray(least).replace("[link.press1]", "[link.state]")),
              "f, line 6, column 1: no link can be named state: the topic of the gateway's state "
              "has this name\n");
}

TEST(GateConfiguration, RefusesNamesThatDifferOnlyInCase)
{
    const Folder folder;
    folder.write("press1.csv", "name,address\n");
    EXPECT_EQ(mistakesIn(folder, QByteArray(least) + "[link.Press1]\nlink = \"sim:\"\n"
                                                     "tags = \"press1.csv\"\n"),
              "f, line 6, column 1: its name and that of link Press1 differ only in case; some "
              "readers cannot tell them apart\n");
}

TEST(GateConfiguration, RefusesNamesThatSparkplugTopicsCannotHave)
{
    const Folder folder;
    folder.write("press1.csv", "name,address\n");
    const auto refused = [&folder](const char* lines) {
        return mistakesIn(folder, QByteArray(least).replace("[plain]\n", lines));
    };
    EXPECT_EQ(refused("[sparkplug]\ngroup = \"plant\"\n"), "");
    EXPECT_TRUE(holds(refused("[sparkplug]\ngroup = \"a/b\"\n"), "invalid name 'a/b'"));
    EXPECT_TRUE(holds(refused("[sparkplug]\ngroup = \"STATE\"\n"), "no group can be named STATE"));
    EXPECT_TRUE(holds(refused("[sparkplug]\ngroup = \"a\"\nnode = \"b#\"\n"), "invalid name 'b#'"));
    EXPECT_TRUE(holds(mistakesIn(folder, QByteArray(least).replace("press1]", "\"press+\"]")),
                      "invalid name 'press+'"));
}

TEST(GateConfiguration, EncryptsUnlessTheBrokerIsOnThisMachine)
{
    struct Row
    {
        const char* url;
        const char* says;  // empty: fine
    };
    const char* const shape =
        "f, line 4, column 7: invalid url '%1': expected mqtts://HOST:PORT or "
        "mqtt://localhost:PORT\n";
    const char* const open =
        "f, line 4, column 7: mqtt:// is not encrypted, and only allowed for a broker "
        "on this machine; use mqtts://\n";
    const Row rows[] = {
        {"mqtts://broker.example", ""},
        {"mqtts://10.0.0.1:8884", ""},
        {"mqtt://localhost", ""},
        {"mqtt://127.0.0.2:1884", ""},
        {"mqtt://[::1]", ""},
        {"mqtt://10.0.0.1", open},
        {"mqtt://localhost.example", open},
        {"mqtt://[::2]", open},
        {"http://localhost", shape},
        {"localhost:1883", shape},
        {"mqtts://", shape},
        {"mqtts://broker.example/path", shape},
        {"mqtts://me:hidden@broker.example",
         "f, line 4, column 7: url must not contain a user or a password; use user and "
         "password-file\n"},
    };
    const Folder folder;
    folder.write("press1.csv", "name,address\n");
    for (const auto& [url, says] : rows) {
        const QByteArray toml = QByteArray(least).replace("mqtt://localhost", url);
        EXPECT_EQ(mistakesIn(folder, toml), QString(says).replace("%1", url).toStdString()) << url;
    }
}

TEST(GateConfiguration, RefusesASecretThatOthersMayRead)
{
    const Folder folder;
    folder.write("press1.csv", "name,address\n");
    const QString secret = folder.write("secret", "hidden");
    const QByteArray toml =
        QByteArray(least).replace("[plain]", "user = \"me\"\npassword-file = \"secret\"\n[plain]");
    EXPECT_EQ(mistakesIn(folder, toml), "");
    QFile::setPermissions(secret, QFile::permissions(secret) | QFileDevice::ReadOther);
    EXPECT_EQ(mistakesIn(folder, toml),
              "f, line 6, column 17: secret: others can read or write it; run chmod o-rw on it\n");
}

// A reload restarts what this says has changed.
TEST(GateConfiguration, DiffersWhereAFileItNamesDoes)
{
    const Folder folder;
    folder.write("secret", "one");
    folder.write("press1.csv", "name,address\n");
    const QByteArray toml =
        QByteArray(least).replace("[plain]", "user = \"me\"\npassword-file = \"secret\"\n[plain]");
    const Configuration first = readIn(folder, toml).configuration;
    EXPECT_EQ(readIn(folder, toml).configuration.broker, first.broker);
    EXPECT_EQ(readIn(folder, toml).configuration.links["press1"], first.links["press1"]);
    folder.write("secret", "two");
    EXPECT_FALSE(readIn(folder, toml).configuration.broker == first.broker);
    folder.write("press1.csv", "name,address\nflow,D0\n");
    EXPECT_FALSE(readIn(folder, toml).configuration.links["press1"] == first.links["press1"]);
}

TEST(GateConfiguration, ThatIsMissingIsNamed)
{
    EXPECT_EQ(tool_tests::failureOf(fxtools::ExitCode::File,
                                    [] { readConfiguration("/nowhere/fxgate.toml"); }),
              "/nowhere/fxgate.toml: No such file or directory");
}
