/*
 * Checks how a level string and a string of numbered rights decide what a user may do. Permissao
 * turns the level's digits into flags, and StatusProp answers for a position from Propriedades
 * together with the Supervisor flag, so the tests set both before they ask. Two tables drive the
 * parameterised tests, and single tests cover saving and restoring a user, logging off, archive
 * rights and password keys. Most tests build their own user object, but the last works on the one
 * users::userFact() shares with the configuration.
 */
#include "users/cls2004UserFact.h"
#include "config/UtilizadorConfig.h"

#include <gtest/gtest.h>

using users::cls2004UserFact;

namespace {

// A permission string of the given length with "1" at the listed positions.
QString permissoes(int length, std::initializer_list<int> granted, QChar other = u'0')
{
    QString s(length, other);
    // Positions count from 1, so {3} with length 10 gives "0010000000". One outside 1..length is
    // skipped without a word, and the string then simply lacks that right.
    for (int n : granted)
        if (n >= 1 && n <= length) s[n - 1] = u'1';
    return s;
}

// A level and the flags it must give. There is one field for each digit, but iva is also what
// Reflete must be, and anular what RECLASSIFICA must be.
struct Nivel {
    const char* codigo;
    bool supervisor, iva, anular;
};

class NivelTest : public ::testing::TestWithParam<Nivel> {};

TEST_P(NivelTest, DecodesEachDigitOnlyWhenItIsOne)
{
    const Nivel& c = GetParam();
    cls2004UserFact u;
    EXPECT_FALSE(u.LogOn());
    u.Permissao(QString::fromLatin1(c.codigo));
    EXPECT_EQ(u.Supervisor, c.supervisor);
    EXPECT_EQ(u.Iva, c.iva);
    EXPECT_EQ(u.Reflete, c.iva);
    EXPECT_EQ(u.AnularDoc, c.anular);
    EXPECT_EQ(u.RECLASSIFICA, c.anular);
    // Being logged on does not depend on having rights: even "" and "abc", which grant nothing,
    // leave LogOn true once Permissao has run.
    EXPECT_TRUE(u.LogOn());
}

// The digits stand for supervisor, iva and anular in that order, and a digit other than 1 costs
// only its own right: "121" keeps the first and the third. A leading blank is passed over, while a
// sign or too many digits grant nothing.
INSTANTIATE_TEST_SUITE_P(Niveis, NivelTest,
                         ::testing::Values(Nivel{"111", true, true, true}, Nivel{"100", true, false, false},
                                           Nivel{"011", false, true, true}, Nivel{"010", false, true, false},
                                           Nivel{"001", false, false, true}, Nivel{"211", false, true, true},
                                           Nivel{"121", true, false, true}, Nivel{"000", false, false, false},
                                           Nivel{"", false, false, false}, Nivel{"abc", false, false, false},
                                           Nivel{" 110", true, true, false}, Nivel{"-111", false, false, false},
                                           Nivel{"99999999", false, false, false}));

// Permissao has to write every flag, not just switch some on. Otherwise a user following a
// supervisor on the same object would keep his rights.
TEST(PermissaoTest, ALaterLevelClearsTheRightsOfTheEarlierOne)
{
    cls2004UserFact u;
    u.Permissao(QStringLiteral("111"));
    u.Permissao(QStringLiteral("011"));
    EXPECT_FALSE(u.Supervisor);
    EXPECT_TRUE(u.Iva);
    u.Permissao(QStringLiteral("001"));
    EXPECT_FALSE(u.Iva);
    EXPECT_FALSE(u.Reflete);
    EXPECT_TRUE(u.AnularDoc);
}

struct Caso {
    const char* nome;
    const char* nivel;
    int comprimento;
    // Positions from 1, each no greater than comprimento: the test writes them into the string
    // with no range check, unlike permissoes().
    std::vector<int> concedidas;
    int posicao;
    bool esperado;
};

class StatusPropTest : public ::testing::TestWithParam<Caso> {};

TEST_P(StatusPropTest, AnswersFromTheStringAndTheSupervisorRule)
{
    const Caso& c = GetParam();
    cls2004UserFact u;
    u.Permissao(QString::fromLatin1(c.nivel));
    QString s(c.comprimento, u'0');
    for (int n : c.concedidas) s[n - 1] = u'1';
    u.Propriedades = s;
    EXPECT_EQ(u.StatusProp(c.posicao), c.esperado) << c.nome;
}

// An ordinary user gets just what his string holds, and any position outside it is refused. A
// supervisor passes 318 even with a string of 300 characters, yet some positions, such as 313, 399
// and 497, are read from his string too, so he is refused 313 when it is clear or past the end.
const std::vector<Caso> kCasos = {
    {"user granted", "000", 1000, {318}, 318, true},
    {"user refused", "000", 1000, {317}, 318, false},
    {"user first position", "000", 1000, {1}, 1, true},
    {"user last position", "000", 1000, {1000}, 1000, true},
    {"beyond the end of a full string", "000", 1000, {1000}, 1001, false},
    {"short string refuses 313", "000", 300, {}, 313, false},
    {"short string refuses 318", "000", 300, {300}, 318, false},
    {"short string grants inside", "000", 300, {300}, 300, true},
    {"empty string", "000", 0, {}, 1, false},
    {"over-long string, position past 1000", "000", 1200, {1100}, 1100, true},
    {"over-long string, past its own end", "000", 1200, {1200}, 1201, false},
    {"position zero", "000", 10, {1}, 0, false},
    {"negative position", "000", 10, {1}, -5, false},
    {"supervisor passes a refused position", "100", 1000, {}, 318, true},
    {"supervisor passes beyond the end", "100", 300, {}, 318, true},
    {"supervisor passes 508", "111", 1000, {}, 508, true},
    {"supervisor needs 313 in his string", "111", 1000, {}, 313, false},
    {"supervisor with 313", "111", 1000, {313}, 313, true},
    {"supervisor with short string at 313", "111", 300, {}, 313, false},
    {"supervisor needs 399", "100", 1000, {}, 399, false},
    {"supervisor block 495 set", "100", 1000, {495}, 495, true},
    {"supervisor block 496 clear", "100", 1000, {}, 496, false},
    {"supervisor 497 from string", "100", 1000, {497}, 497, true},
    {"supervisor 20 from string", "100", 1000, {}, 20, false},
    {"supervisor 511 from string", "100", 1000, {}, 511, false},
    {"no supervisor with 211", "211", 1000, {}, 318, false},
};

INSTANTIATE_TEST_SUITE_P(Casos, StatusPropTest, ::testing::ValuesIn(kCasos));

TEST(StatusPropTest, OnlyTheCharacterOneGrants)
{
    // No level is set, so the supervisor rule cannot answer in place of the character.
    cls2004UserFact u;
    for (QChar c : {QChar(u' '), QChar(u'2'), QChar(u'S'), QChar(u'0')}) {
        u.Propriedades = QString(10, c);
        EXPECT_FALSE(u.StatusProp(5)) << QString(c).toStdString();
    }
}

// Position 508 restricts where others grant. StatusProp(508) is true for a supervisor even with
// the position clear, so BloqListagens cannot rest on that answer alone, or it would block the
// very users it exempts.
TEST(StatusPropTest, BloqListagensHoldsOnlyForUsersWhoAreNoSupervisors)
{
    cls2004UserFact u;
    u.Propriedades = permissoes(1000, {508});
    u.Permissao(QStringLiteral("000"));
    EXPECT_TRUE(u.BloqListagens());
    u.Permissao(QStringLiteral("100"));
    EXPECT_TRUE(u.StatusProp(508));
    EXPECT_FALSE(u.BloqListagens());
    u.Propriedades = permissoes(1000, {});
    u.Permissao(QStringLiteral("000"));
    EXPECT_FALSE(u.BloqListagens());
}

TEST(UserFactTest, StartsWithNoUser)
{
    cls2004UserFact u;
    EXPECT_TRUE(u.CODIGO.isEmpty());
    // The starting string has 500 positions, so for a user who is no supervisor a position such as
    // 508 lies past its end and is refused.
    EXPECT_EQ(u.Propriedades, QString(500, u'0'));
    EXPECT_FALSE(u.Supervisor || u.Iva || u.Reflete || u.AnularDoc || u.RECLASSIFICA);
    EXPECT_FALSE(u.LogOn());
    EXPECT_EQ(u.LeftMargin, 560.f);
    EXPECT_EQ(u.BottomMargin, 560.f);
    EXPECT_FALSE(u.StatusProp(313));
    EXPECT_FALSE(u.UseVarq());
}

TEST(UserFactTest, ReporValoresBringsBackTheUserSavedBeforeATemporaryLogin)
{
    cls2004UserFact u;
    u.CODIGO = QStringLiteral("ANA");
    u.nome = QStringLiteral("Ana");
    u.Permissao(QStringLiteral("111"));
    u.Propriedades = permissoes(600, {313, 318});
    u.LeftMargin = 100;
    u.email = QStringLiteral("ana@example.test");
    u.GuardaValores();

    u.CODIGO = QStringLiteral("RUI");
    u.nome = QStringLiteral("Rui");
    u.Permissao(QStringLiteral("000"));
    u.Propriedades = permissoes(600, {194});
    u.LeftMargin = 5;
    u.email.clear();
    // Neither RUI's level nor his string gives 318, so the rights seen after ReporValores can only
    // come from the saved values.
    EXPECT_FALSE(u.StatusProp(318));

    u.ReporValores();
    EXPECT_EQ(u.CODIGO, QStringLiteral("ANA"));
    EXPECT_EQ(u.nome, QStringLiteral("Ana"));
    EXPECT_TRUE(u.Supervisor && u.Iva && u.Reflete && u.AnularDoc && u.RECLASSIFICA);
    EXPECT_EQ(u.Propriedades, permissoes(600, {313, 318}));
    // 313 is not passed by the supervisor flag, so this shows that the string itself came back.
    EXPECT_TRUE(u.StatusProp(313));
    EXPECT_EQ(u.LeftMargin, 100.f);
    EXPECT_EQ(u.email, QStringLiteral("ana@example.test"));
    EXPECT_TRUE(u.LogOn());
}

TEST(UserFactTest, LogOffResetsTheUserButKeepsEmailAndNotes)
{
    cls2004UserFact u;
    u.CODIGO = QStringLiteral("ANA");
    u.Permissao(QStringLiteral("111"));
    u.Propriedades = permissoes(1000, {313, 399});
    // The archive string counts only while Propriedades has position 399, hence the 399 granted
    // just above.
    u.setPropriedadesVarq(permissoes(1000, {7}));
    u.TopMargin = 1;
    u.Activo = true;
    u.email = QStringLiteral("ana@example.test");
    u.Notas = QStringLiteral("turno da noite");
    EXPECT_TRUE(u.PropVarq(7));

    u.LogOff();
    EXPECT_TRUE(u.CODIGO.isEmpty());
    EXPECT_FALSE(u.Supervisor || u.Iva || u.Reflete || u.AnularDoc || u.RECLASSIFICA);
    EXPECT_FALSE(u.LogOn());
    EXPECT_FALSE(u.Activo);
    EXPECT_EQ(u.TopMargin, 560.f);
    EXPECT_EQ(u.Propriedades, QString(500, u'0'));
    EXPECT_EQ(u.email, QStringLiteral("ana@example.test"));
    EXPECT_EQ(u.Notas, QStringLiteral("turno da noite"));
    // Logging off puts Propriedades back to zeros, which clears 399. That alone refuses every
    // archive right, whatever the archive string holds.
    EXPECT_FALSE(u.PropVarq(7));
}

TEST(UserFactTest, ArchiveRightsNeedPosition399OfTheUserHimself)
{
    cls2004UserFact u;
    u.setPropriedadesVarq(permissoes(1000, {12}));
    u.Propriedades = permissoes(1000, {});
    EXPECT_FALSE(u.UseVarq());
    // Position 12 is already set in the archive string, but without 399 it gives nothing.
    EXPECT_FALSE(u.PropVarq(12));
    u.Propriedades = permissoes(1000, {399});
    EXPECT_TRUE(u.UseVarq());
    EXPECT_TRUE(u.PropVarq(12));
    EXPECT_FALSE(u.PropVarq(13));
    EXPECT_FALSE(u.GestorVarq()); // the archive user has no manager right yet
}

TEST(UserFactTest, PasswordKeysAndSealFollowTheRowProtection)
{
    const QString ctrl = cls2004UserFact::SeloPermissoes(QStringLiteral("ANA"), QStringLiteral("0101"));
    EXPECT_EQ(ctrl.size(), 10);
    EXPECT_EQ(ctrl.at(3), u'-');
    // The seal depends on the string only, not on the code it is enciphered under.
    EXPECT_EQ(cls2004UserFact::SeloPermissoes(QStringLiteral("RUI"), QStringLiteral(" 0101 ")), ctrl);
    EXPECT_EQ(cls2004UserFact::ChaveSenha(QStringLiteral("ANA"), ctrl), QStringLiteral("ANA") + ctrl);
    const QString mudar = cls2004UserFact::ChaveSenhaMudar(QStringLiteral("ANA"), ctrl);
    // Code, three further characters and seal make 16, against 13 for the plain key of code and
    // seal, so the two keys cannot coincide.
    EXPECT_EQ(mudar.size(), 3 + 3 + 10);
    EXPECT_NE(mudar, cls2004UserFact::ChaveSenha(QStringLiteral("ANA"), ctrl));
    EXPECT_TRUE(cls2004UserFact::SeloPermissoes(QStringLiteral("ANA"), QString()).isEmpty());
}

} // namespace

namespace {

// The configuration reads and writes the same user object, with no copy to refresh: a margin set
// on either side is seen on the other.
TEST(UserFactTest, TheCompanyConfigurationSeesTheProgramsUser)
{
    users::cls2004UserFact& u = users::userFact();
    u.CODIGO = QStringLiteral("ANA");
    EXPECT_EQ(config::utilizador().CODIGO(), QStringLiteral("ANA"));
    config::utilizador().setMargem(config::UtilizadorConfig::Esquerda, 120);
    EXPECT_EQ(u.LeftMargin, 120.f);
    u.TopMargin = 30;
    EXPECT_EQ(config::utilizador().margem(config::UtilizadorConfig::Topo), 30.f);
    // Also puts the shared user back to no user, so that ANA and her margins do not reach a later
    // test. The checks above are EXPECTs, so this runs even when one fails.
    u.LogOff();
    EXPECT_TRUE(config::utilizador().CODIGO().isEmpty());
    EXPECT_EQ(config::utilizador().margem(config::UtilizadorConfig::Esquerda), 560.f);
}

} // namespace
