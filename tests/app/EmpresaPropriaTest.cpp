// A shop's own company: data that cannot make one are refused before anything is written, and
// a making that fails at the shop's own rows leaves no structure behind it that a later start
// would take for a company.
#include "app/EmpresaPropria.h"
#include "base/BaseDadosEmpresa.h"
#include "crypto/SenhaGuardada.h"
#include "db/Connection.h"
#include "db/Recordset.h"
#include "support/DbTest.h"
#include "support/Feito.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QRegularExpression>

namespace {

class EmpresaPropriaDb : public kvtest::DbTest {
protected:
    EmpresaPropriaDb() { ligaComoDono = true; }
    void TearDown() override
    {
        db::FaultInjection::clear();
        DbTest::TearDown();
    }
    static EmpresaPropria::Dados dados()
    {
        EmpresaPropria::Dados d;
        d.nome = QStringLiteral("Pastelaria Avenida, Lda.");
        d.nif = QStringLiteral("501234560");
        d.localidade = QStringLiteral("Braga");
        d.senha = QStringLiteral("1234");
        d.series = {{QStringLiteral("FS"), QStringLiteral("AAJFJ2K6JF")}};
        return d;
    }
    bool semEmpresa()
    {
        const platform::Resultado r = base::VerificaBaseDadosEmpresa(cn(), false);
        return r.tipo() == platform::Falha::Recusada && !cn().TableExists(QStringLiteral("EstruturaBD"));
    }
};

TEST_P(EmpresaPropriaDb, BadDataAreRefusedAndAFailedMakingLeavesNothing)
{
    EmpresaPropria::Dados semNome = dados();
    semNome.nome.clear();
    const platform::Resultado recusa = EmpresaPropria::Criar(cn(), semNome);
    EXPECT_EQ(recusa.tipo(), platform::Falha::Recusada);
    EXPECT_EQ(recusa.texto(), QStringLiteral("Falta o nome da empresa (--nome)."));
    EXPECT_TRUE(semEmpresa());

    // The supervisor's row is the last but one step, long after the structure.
    db::FaultInjection::failMatching(QStringLiteral("^INSERT INTO Users"), &cn());
    const platform::Resultado falhou = EmpresaPropria::Criar(cn(), dados());
    ASSERT_TRUE(db::FaultInjection::fired());
    db::FaultInjection::clear();
    EXPECT_FALSE(falhou.ok());
    EXPECT_NE(falhou.tipo(), platform::Falha::Recusada) << falhou.paraRegisto().toStdString();
    EXPECT_TRUE(semEmpresa());

    ASSERT_TRUE(kvtest::feito(EmpresaPropria::Criar(cn(), dados())));
    EXPECT_TRUE(kvtest::feito(base::VerificaBaseDadosEmpresa(cn(), false)));
    EXPECT_EQ(cn().Scalar(QStringLiteral("SELECT NomeEmpresa FROM Config WHERE Id = 2")).toString(), dados().nome);
    EXPECT_EQ(cn().Scalar(QStringLiteral("SELECT COUNT(*) FROM Users")).toInt(), 1);
}

// The rights string of the demo's supervisor row, as its seed gives it.
QString permissoesDoSupervisorDemo()
{
    QFile f(QStringLiteral(":/demo/seed/20_users.sql"));
    if (!f.open(QIODevice::ReadOnly)) return QString();
    const QString seed = QString::fromUtf8(f.readAll());
    const QRegularExpressionMatch m =
        QRegularExpression(QStringLiteral("VALUES \\('SUPER',[^\\n]*\\n'([01]+)'")).match(seed);
    return m.hasMatch() ? m.captured(1) : QString();
}

// The own company's supervisor has the demo supervisor's rights: position by position, so a
// right given or taken away on one and not the other is named (as bits 399, 495-497 and 508,
// whose bit set refuses the document list, the SAF-T file, the reprint and the archive).
TEST_P(EmpresaPropriaDb, SupervisorHasTheDemoSupervisorsRightsBitByBit)
{
    const QString demo = permissoesDoSupervisorDemo();
    ASSERT_EQ(demo.size(), 550) << "the demo's supervisor row";
    ASSERT_TRUE(kvtest::feito(EmpresaPropria::Criar(cn(), dados())));
    const QString propria = cn().Scalar(QStringLiteral("SELECT Permissoes FROM Users")).toString().trimmed();
    ASSERT_EQ(propria.size(), demo.size());
    for (qsizetype i = 0; i < demo.size(); ++i) EXPECT_EQ(propria[i].toLatin1(), demo[i].toLatin1()) << "right " << i + 1;
    // Those the document list and the till's keys read set off, as on the demo.
    for (const int n : {399, 495, 496, 497, 508}) EXPECT_EQ(propria[n - 1].toLatin1(), '0') << "right " << n;
}

// The shop's own company has the tax authority's VAT exemption reasons, as the demo has: the
// product card's picker is not empty and a product at 0 % can name its reason.
TEST_P(EmpresaPropriaDb, CompanyHasTheAuthoritysExemptionReasons)
{
    ASSERT_TRUE(kvtest::feito(EmpresaPropria::Criar(cn(), dados())));
    EXPECT_GE(cn().Scalar(QStringLiteral("SELECT COUNT(*) FROM TipoIvaIsencao WHERE CodATIIva = CodIIva")).toInt(), 29);
    for (const char* c : {"M01", "M07", "M10", "M99"})
        EXPECT_FALSE(cn().Scalar(QStringLiteral("SELECT DescIIva FROM TipoIvaIsencao WHERE CodIIva = ?"), {QString::fromLatin1(c)}).toString().trimmed().isEmpty())
            << c;
    EXPECT_EQ(cn().Scalar(QStringLiteral("SELECT DescIIva FROM TipoIvaIsencao WHERE CodIIva = 'M07'")).toString(), QStringLiteral("Isento artigo 9.º do CIVA"));
}

// A company made before the exemption reasons came with the seed gets them at its next start's
// upgrade: each code the seed has and it lacks, never one it has (its own text stays), and a
// failed insert leaves it as it was, to be brought up at the next start.
TEST_P(EmpresaPropriaDb, CompanyMadeBeforeGetsTheMissingExemptionReasons)
{
    ASSERT_TRUE(kvtest::feito(base::CriarBaseDadosEmpresa(cn(), false)));
    QFile f(QStringLiteral(":/demo/seed/31_isencoes.sql"));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const qsizetype daTabela = QString::fromUtf8(f.readAll()).count(QStringLiteral("INSERT INTO TipoIvaIsencao"));
    ASSERT_GE(daTabela, 29);
    const auto conta = [&] { return cn().Scalar(QStringLiteral("SELECT COUNT(*) FROM TipoIvaIsencao")).toInt(); };
    ASSERT_EQ(conta(), 0) << "a company made without the seed";
    for (const char* sql : {"INSERT INTO TipoIvaIsencao (CodIIva, DescIIva, CodATIIva) VALUES ('m07', 'Isenção da casa', 'M07')",
                            "INSERT INTO TipoIvaIsencao (CodIIva, DescIIva, CodATIIva) VALUES ('ZZ1', 'Outra da casa', 'M99')",
                            "UPDATE EstruturaBD SET Assinatura = 'anterior'"})
        ASSERT_GE(cn().Execute(QString::fromUtf8(sql)), 0) << cn().lastError().toStdString();

    db::FaultInjection::failMatching(QStringLiteral("^INSERT INTO TipoIvaIsencao"), &cn());
    EXPECT_FALSE(base::CompletaEstruturaEmpresa(cn()).ok());
    ASSERT_TRUE(db::FaultInjection::fired());
    db::FaultInjection::clear();
    EXPECT_EQ(conta(), 2);
    EXPECT_EQ(cn().Scalar(QStringLiteral("SELECT Assinatura FROM EstruturaBD")).toString(), QStringLiteral("anterior"));

    ASSERT_TRUE(kvtest::feito(base::CompletaEstruturaEmpresa(cn())));
    EXPECT_EQ(conta(), daTabela + 1);
    EXPECT_EQ(cn().Scalar(QStringLiteral("SELECT DescIIva FROM TipoIvaIsencao WHERE CodIIva = 'M07'")).toString(), QStringLiteral("Isenção da casa"));
    EXPECT_EQ(cn().Scalar(QStringLiteral("SELECT DescIIva FROM TipoIvaIsencao WHERE CodIIva = 'M01'")).toString(), QStringLiteral("Artigo 16.º, n.º 6 do CIVA"));
    EXPECT_EQ(cn().Scalar(QStringLiteral("SELECT DescIIva FROM TipoIvaIsencao WHERE CodIIva = 'ZZ1'")).toString(), QStringLiteral("Outra da casa"));
    // Brought up, a start changes nothing more.
    ASSERT_TRUE(kvtest::feito(base::CompletaEstruturaEmpresa(cn())));
    EXPECT_EQ(conta(), daTabela + 1);
}

// The staff and tables as the set-up is given them: a till operator with the demo operator's
// rights and a supervisor, each password kept as a salted hash the login confirms; the tables
// coded on in the room "Sala", the station's list naming them; later ones numbered on; a code
// taken refused, and a failure half-way leaves none of them.
TEST_P(EmpresaPropriaDb, StaffAndTablesMadeWithTheCompanyAndAfter)
{
    EmpresaPropria::Dados d = dados();
    d.operadores = {{QStringLiteral("ana"), QStringLiteral("Ana Silva"), QStringLiteral("1111"), false},
                    {QStringLiteral("RUI"), QStringLiteral("Rui Costa"), QStringLiteral("2222"), true}};
    QString erro;
    d.mesas = EmpresaPropria::MesasDe(QStringLiteral("3"), 0, &erro);
    ASSERT_TRUE(kvtest::feito(EmpresaPropria::Criar(cn(), d)));
    // What each operator's statement sent (and the row keeps, as sent): the verifier the
    // server keeps, never the salted hash a proof is made from (a statement log would hold it).
    const auto soVerificadores = [&] {
        db::Recordset s = cn().Query(QStringLiteral("SELECT CodUsr, PasswordUsr FROM Users"));
        for (; !s.Eof(); s.MoveNext()) {
            SCOPED_TRACE(s.Text(0).toStdString());
            EXPECT_TRUE(crypto::SenhaGuardada::EVerificador(s.Text(1).trimmed())) << s.Text(1).toStdString();
            EXPECT_FALSE(s.Text(1).trimmed().startsWith(QStringLiteral("pbkdf2-sha256$")));
        }
    };
    soVerificadores();
    db::Recordset u = cn().Query(QStringLiteral("SELECT CodUsr, NomeUsr, PasswordUsr, Permissoes FROM Users ORDER BY IdUsr"));
    QStringList codigos;
    for (; !u.Eof(); u.MoveNext()) {
        codigos << u.Text(0).trimmed();
        if (u.Text(0).trimmed() == u"ANA") {
            EXPECT_TRUE(crypto::SenhaGuardada::Confere(u.Text(2).trimmed(), QStringLiteral("1111")));
            EXPECT_EQ(u.Text(3).trimmed().count(u'1'), 12) << "the demo operator's rights";
        }
        if (u.Text(0).trimmed() == u"RUI") { EXPECT_EQ(u.Text(3).trimmed().count(u'0'), 5) << "the supervisor's rights"; }
    }
    EXPECT_EQ(codigos, (QStringList{QStringLiteral("ADMIN"), QStringLiteral("ANA"), QStringLiteral("RUI")}));
    const platform::ResultadoDe<QStringList> lista = EmpresaPropria::ListaMesas(cn());
    ASSERT_TRUE(lista);
    ASSERT_EQ(lista->size(), 3);
    EXPECT_EQ(lista->at(2).mid(0, 20).trimmed(), QStringLiteral("Sala"));
    EXPECT_EQ(lista->at(2).mid(20, 20).trimmed(), QStringLiteral("M03"));
    EXPECT_EQ(lista->at(2).mid(40, 20).trimmed(), QStringLiteral("3"));

    // Later: a code taken is refused before anything is written.
    const QList<EmpresaPropria::Operador> eva{{QStringLiteral("EVA"), QStringLiteral("Eva Lopes"), QStringLiteral("3333"), false}};
    const platform::Resultado tomado =
        EmpresaPropria::AcrescentaPessoal(cn(), {{QStringLiteral("Ana"), QStringLiteral("Outra Ana"), QStringLiteral("4444"), false}}, {});
    EXPECT_EQ(tomado.tipo(), platform::Falha::Recusada);
    EXPECT_TRUE(tomado.texto().contains(QStringLiteral("ANA já existe"))) << tomado.texto().toStdString();
    // The operator's row fails after the tables': neither is left.
    db::FaultInjection::failMatching(QStringLiteral("^INSERT INTO Users"), &cn());
    EXPECT_FALSE(EmpresaPropria::AcrescentaPessoal(cn(), eva, {QStringLiteral("Esplanada 1")}).ok());
    ASSERT_TRUE(db::FaultInjection::fired());
    db::FaultInjection::clear();
    EXPECT_EQ(cn().Scalar(QStringLiteral("SELECT COUNT(*) FROM Mesa")).toInt(), 3);
    EXPECT_EQ(cn().Scalar(QStringLiteral("SELECT COUNT(*) FROM Users")).toInt(), 3);
    ASSERT_TRUE(kvtest::feito(EmpresaPropria::AcrescentaPessoal(cn(), eva, EmpresaPropria::MesasDe(QStringLiteral("2"), 3, &erro))));
    EXPECT_EQ(cn().Scalar(QStringLiteral("SELECT AbrevMesa FROM Mesa WHERE CodMesa = 'M05'")).toString().trimmed(), QStringLiteral("5"));
    EXPECT_EQ(cn().Scalar(QStringLiteral("SELECT COUNT(*) FROM Users WHERE CodUsr = 'EVA'")).toInt(), 1);
    ASSERT_TRUE(kvtest::feito(EmpresaPropria::AcrescentaPessoal(cn(), {}, {QStringLiteral("Esplanada 1")})));
    // Every table made has its room as its group: the import of a till's tables list finds them.
    EXPECT_EQ(cn().Scalar(QStringLiteral("SELECT COUNT(*) FROM Mesa WHERE ObsMesa = 'Sala'")).toInt(), 6);

    // A name a table of the company has (by its short name or its designation, any case) is
    // refused, and nothing is made.
    for (const char* nome : {"Esplanada 1", "esplanada 1", "Mesa 2", "4"}) {
        const platform::Resultado r = EmpresaPropria::AcrescentaPessoal(cn(), {}, {QString::fromUtf8(nome)});
        EXPECT_EQ(r.tipo(), platform::Falha::Recusada) << nome;
        EXPECT_TRUE(r.texto().contains(QStringLiteral("já tem uma mesa"))) << nome << ": " << r.texto().toStdString();
    }
    EXPECT_EQ(cn().Scalar(QStringLiteral("SELECT COUNT(*) FROM Mesa")).toInt(), 6);
    soVerificadores();
}

// A type left without its AT code at the making gets it later, once: registered and sealed as
// at the making; a type that has one, a code another series has or a malformed one refused,
// nothing changed.
TEST_P(EmpresaPropriaDb, CodigoDaSerieDadoDepois)
{
    ASSERT_TRUE(kvtest::feito(EmpresaPropria::Criar(cn(), dados())));
    const auto estado = [&](const char* tipo) {
        return cn().Query(QStringLiteral("SELECT ATSerieTipoDoc, StSerieTipoDoc, ChaveTipoDoc FROM TipoDocumento WHERE CodTipoDoc = '%1' AND SerieTipoDoc = 'A'")
                              .arg(QLatin1String(tipo)));
    };
    ASSERT_TRUE(estado("GR").Text(QStringLiteral("ATSerieTipoDoc")).trimmed().isEmpty());
    struct Recusa {
        const char* tipo;
        const char* codigo;
        const char* razao;
    };
    for (const Recusa& r : {Recusa{"FS", "BBJFJ2K6JF", "já tem código"}, Recusa{"GR", "AAJFJ2K6JF", "já é o da série FS A"},
                            Recusa{"GR", "X1", "não tem a forma"}}) {
        const platform::Resultado feito = EmpresaPropria::AcrescentaSeries(cn(), {{QString::fromLatin1(r.tipo), QString::fromLatin1(r.codigo)}});
        EXPECT_EQ(feito.tipo(), platform::Falha::Recusada) << r.codigo;
        EXPECT_TRUE(feito.texto().contains(QString::fromUtf8(r.razao))) << r.codigo << ": " << feito.texto().toStdString();
        EXPECT_TRUE(estado("GR").Text(QStringLiteral("ATSerieTipoDoc")).trimmed().isEmpty()) << r.codigo;
        EXPECT_EQ(estado("FS").Text(QStringLiteral("ATSerieTipoDoc")).trimmed(), QStringLiteral("AAJFJ2K6JF")) << r.codigo;
    }
    ASSERT_TRUE(kvtest::feito(EmpresaPropria::AcrescentaSeries(cn(), {{QStringLiteral("gr"), QStringLiteral("ccjfj2k6jf")}})));
    const db::Recordset gr = estado("GR");
    EXPECT_EQ(gr.Text(QStringLiteral("ATSerieTipoDoc")).trimmed(), QStringLiteral("CCJFJ2K6JF"));
    EXPECT_EQ(gr.Long(QStringLiteral("StSerieTipoDoc")), 1);
    EXPECT_FALSE(gr.Text(QStringLiteral("ChaveTipoDoc")).trimmed().isEmpty());
}

KV_ON_BOTH_ENGINES(EmpresaPropriaDb);

// What the command line gives the staff and the tables, and what is refused.
TEST(EmpresaPropriaPessoal, OptionsReadAndRefused)
{
    QString erro;
    EXPECT_EQ(EmpresaPropria::MesasDe(QStringLiteral("3"), 4, &erro), (QStringList{"5", "6", "7"}));
    EXPECT_EQ(EmpresaPropria::MesasDe(QStringLiteral(" Sala 1, Esplanada "), 0, &erro), (QStringList{"Sala 1", "Esplanada"}));
    for (const char* mau : {"0", "1000", " , "}) {
        erro.clear();
        EXPECT_TRUE(EmpresaPropria::MesasDe(QString::fromUtf8(mau), 0, &erro).isEmpty()) << mau;
        EXPECT_TRUE(erro.startsWith(QStringLiteral("--mesas"))) << mau;
    }
    const EmpresaPropria::Operador rui = EmpresaPropria::OperadorDe(QStringLiteral("rui,Costa, Rui,supervisor"), &erro);
    EXPECT_EQ(rui.codigo, QStringLiteral("RUI"));
    EXPECT_EQ(rui.nome, QStringLiteral("Costa, Rui"));
    EXPECT_TRUE(rui.supervisor);
    // The README's own form: three parts, the last the level.
    for (const auto& [valor, supervisor] : {std::pair{"X,Nome,supervisor", true}, std::pair{"X,Nome,Supervisor ", true},
                                            std::pair{"X,Nome,operador", false}}) {
        const EmpresaPropria::Operador o = EmpresaPropria::OperadorDe(QString::fromUtf8(valor), &erro);
        EXPECT_EQ(o.codigo, QStringLiteral("X")) << valor;
        EXPECT_EQ(o.nome, QStringLiteral("Nome")) << valor;
        EXPECT_EQ(o.supervisor, supervisor) << valor;
    }
    EXPECT_FALSE(EmpresaPropria::OperadorDe(QStringLiteral("ANA,Ana"), &erro).supervisor);
    EXPECT_TRUE(EmpresaPropria::OperadorDe(QStringLiteral("ANA"), &erro).codigo.isEmpty());

    struct Caso {
        EmpresaPropria::Operador o;
        QStringList mesas;
        const char* razao;
    };
    const EmpresaPropria::Operador bom{QStringLiteral("ANA"), QStringLiteral("Ana"), QStringLiteral("1111"), false};
    for (const Caso& c : {Caso{{QStringLiteral("ANA-1"), QStringLiteral("Ana"), QStringLiteral("1111"), false}, {}, "de 1 a 10 letras"},
                          Caso{{QStringLiteral("ADMIN"), QStringLiteral("Ana"), QStringLiteral("1111"), false}, {}, "ADMIN já existe"},
                          Caso{{QStringLiteral("ANA"), QString(), QStringLiteral("1111"), false}, {}, "Falta o nome"},
                          Caso{{QStringLiteral("ANA"), QStringLiteral("Ana"), QStringLiteral("111"), false}, {}, "pelo menos 4"},
                          Caso{bom, {QStringLiteral("1"), QStringLiteral("1")}, "dada duas vezes"},
                          Caso{bom, {QString(21, u'x')}, "mais de 20"},
                          Caso{bom, {QString()}, "não tem nome"}}) {
        const QString r = EmpresaPropria::RecusaPessoal({c.o}, c.mesas, {QStringLiteral("admin")});
        EXPECT_TRUE(r.contains(QString::fromUtf8(c.razao))) << c.razao << ": " << r.toStdString();
    }
    EXPECT_TRUE(EmpresaPropria::RecusaPessoal({bom}, {QStringLiteral("1")}, {QStringLiteral("ADMIN")}).isEmpty());
}

} // namespace
