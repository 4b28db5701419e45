// The owner's restore command against a sealed backup that another process rewrites in place
// while the command runs: each run either refuses the backup (its seal fails on the bytes it
// read) or brings it back as it was sealed, tried until tries met the rewrite; the changed row
// never reaches the company. The command's backup says only its own steps, and the restores
// leave nothing beside the backup.
#include "journeys/Jornada.h"
#include "journeys/PassosComuns.h"
#include "journeys/ReescreveNoSitio.h"

#include <gtest/gtest.h>
#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <atomic>
#include <memory>
#include <iostream>
#include <thread>

namespace {
using jornada::Jornada;

QByteArray bytes(const QString& caminho)
{
    QFile f(caminho);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// The demo company, the sealed backup loja.BAK of a row 'selada', and the bytes of a whole
// backup of the company with that row changed; the live row is 'viva'. What the command said
// of its backup; a failure is the test's.
struct Copias {
    QString bak;
    QByteArray selada, mudada;
};
Copias preparaCopias(Jornada& j, const QTemporaryDir& pasta, QString* dito)
{
    Copias c{pasta.filePath(QStringLiteral("loja.BAK")), {}, {}};
    QString erro;
    if (!j.criaDemo(&erro)) {
        ADD_FAILURE() << erro.toStdString();
        return c;
    }
    const QString ma = pasta.filePath(QStringLiteral("mudada.BAK"));
    j.comoDono({QStringLiteral("INSERT INTO Produto (RefProduto, DescProduto) VALUES ('ALVO', 'selada')")});
    EXPECT_EQ(j.comandoDono({QStringLiteral("--copia"), c.bak}, dito), 0) << dito->toStdString();
    c.selada = bytes(c.bak);
    j.comoDono({QStringLiteral("UPDATE Produto SET DescProduto = 'mudada' WHERE RefProduto = 'ALVO'")});
    QString outro;
    EXPECT_EQ(j.comandoDono({QStringLiteral("--copia"), ma}, &outro), 0) << outro.toStdString();
    c.mudada = bytes(ma);
    EXPECT_NE(c.selada, c.mudada);
    j.comoDono({QStringLiteral("UPDATE Produto SET DescProduto = 'viva' WHERE RefProduto = 'ALVO'")});
    return c;
}

QString descricao(Jornada& j) { return j.valor(QStringLiteral("SELECT DescProduto FROM Produto WHERE RefProduto = 'ALVO'")).toString().trimmed(); }

class RestauroReescritoJornada : public testing::TestWithParam<jornada::Motor> {
protected:
    void SetUp() override
    {
        j_ = std::make_unique<Jornada>(GetParam());
        if (!j_->impedimento().isEmpty()) GTEST_SKIP() << j_->impedimento().toStdString();
        c_ = preparaCopias(*j_, pasta_, &dito_);
    }
    std::unique_ptr<Jornada> j_;
    QTemporaryDir pasta_;
    QString dito_;
    Copias c_;
};
// The screen's restore: SQLite's alone.
class RestauroReescritoEcraJornada : public RestauroReescritoJornada {};

TEST_P(RestauroReescritoJornada, OComandoNuncaRepoeALinhaEscritaNaCopiaDepoisDoSelo)
{
    if (HasFailure()) return;
    Jornada& j = *j_;
    const QTemporaryDir& pasta = pasta_;
    QString& dito = dito_;
    const Copias& c = c_;
    // Its steps and the outcome, not the archive's table of contents.
    EXPECT_FALSE(dito.contains(QStringLiteral("; Archive created at")) || dito.contains(QStringLiteral("TABLE DATA"))) << dito.toStdString();
    const QString& bak = c.bak;
    const QByteArray &selada = c.selada, &mudada = c.mudada;
    const auto desc = [&] { return descricao(j); };

    // The code of the restore of the sealed bytes, as the first run gives it.
    EXPECT_NE(j.comandoDono({QStringLiteral("--repor"), bak}, &dito), 0) << dito.toStdString();
    const QRegularExpressionMatch m = QRegularExpression(QStringLiteral("--confirmo ([0-9a-f]{8})")).match(dito);
    ASSERT_TRUE(m.hasMatch()) << dito.toStdString();

    std::atomic<bool> parar{false};
    std::thread outro([&] { EXPECT_TRUE(kvtest::reescreveNoSitio(bak, selada, mudada, parar)); });
    // Tried until enough tries provably met the rewrite (the seal failed on what they read).
    constexpr int kEncontros = 3, kMinimo = 20, kMaximo = 200;
    int repostas = 0, encontros = 0, i = 0;
    for (; i < kMaximo && (i < kMinimo || encontros < kEncontros); ++i) {
        SCOPED_TRACE(i);
        const int r = j.comandoDono({QStringLiteral("--repor"), bak, QStringLiteral("--confirmo"), m.captured(1)}, &dito);
        if (r == 0) ++repostas;
        else EXPECT_TRUE(dito.contains(QStringLiteral("Nada foi reposto")) || dito.contains(QStringLiteral("ficou como estava"))) << dito.toStdString();
        if (r != 0 && dito.contains(QStringLiteral("o selo da cópia não confere"))) ++encontros;
        const QString agora = desc();
        EXPECT_TRUE(agora == u"viva" || agora == u"selada") << agora.toStdString() << '\n' << dito.toStdString();
    }
    parar = true;
    outro.join();
    EXPECT_GE(encontros, kEncontros) << "the rewrite met too few of " << i << " tries";
    std::cout << "[ rewrite ] " << repostas << " of " << i << " restores by the command taken, every one as sealed; " << encontros
              << " refused by the seal over what they read\n";
    // Nothing of the restores' reads beside the backup, nor in the sale point's folder.
    EXPECT_EQ(QDir(pasta.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
              (QStringList{QStringLiteral("loja.BAK"), QStringLiteral("loja.BAK.selo"), QStringLiteral("mudada.BAK"), QStringLiteral("mudada.BAK.selo")}));
    EXPECT_EQ(QDir(j.pasta()).entryList({QStringLiteral(".kravelo-leitura-*")}, QDir::AllEntries | QDir::Hidden), QStringList());
}

// The supervisor's restore on the screen (SQLite: on a server the screen gives the owner's
// command), 20 times in one run of the program, while another process rewrites the backup.
TEST_P(RestauroReescritoEcraJornada, OEcraNuncaRepoeALinhaEscritaNaCopiaDepoisDoSelo)
{
    if (HasFailure()) return;
    Jornada& j = *j_;
    const QTemporaryDir& pasta = pasta_;
    const Copias& c = c_;
    std::atomic<bool> parar{false};
    std::thread outro([&] { EXPECT_TRUE(kvtest::reescreveNoSitio(c.bak, c.selada, c.mudada, parar)); });
    int repostas = 0;
    const int saida = j.corre({}, [&](Jornada& j) {
        j.entra(QStringLiteral("SUPER"), QStringLiteral("9999"));
        for (int i = 0; i < 20; ++i) {
            SCOPED_TRACE(i);
            jornada::abreMenu(j);
            j.toca(QStringLiteral("Configurações"));
            j.toca(QStringLiteral("Configurar Empresa"));
            j.esperaJanela(QStringLiteral("frmConfEmpresa"), 60000);
            j.tocaSeparador(QStringLiteral("Cópias de Segurança"));
            j.toca(QStringLiteral("Repor cópia de segurança"));
            j.respondeFicheiro(c.bak);
            // The question, or the refusal before it.
            QString visto;
            for (int t = 0; t < 60000 && visto.isEmpty(); t += 200) {
                if (!j.procuraTexto({QStringLiteral("Continuar?")}).isEmpty()) visto = QStringLiteral("pergunta");
                else if (!j.procuraTexto({QStringLiteral("Não foi possível restaurar")}).isEmpty()) visto = QStringLiteral("recusa");
                else j.pausa(200);
            }
            ASSERT_FALSE(visto.isEmpty()) << j.ecra().toStdString();
            if (visto == u"pergunta") {
                j.toca(QStringLiteral("Sim"), 30000);
                visto.clear();
                for (int t = 0; t < 60000 && visto.isEmpty(); t += 200) {
                    if (!j.procuraTexto({QStringLiteral("foi reposta")}).isEmpty()) visto = QStringLiteral("reposta");
                    else if (!j.procuraTexto({QStringLiteral("Não foi possível restaurar")}).isEmpty()) visto = QStringLiteral("recusa");
                    else j.pausa(200);
                }
                ASSERT_FALSE(visto.isEmpty()) << j.ecra().toStdString();
                if (visto == u"reposta") ++repostas;
            }
            j.toca(QStringLiteral("Fechar"));
            j.toca(QStringLiteral("SAIR"));
            j.esperaFim(QStringLiteral("frmConfEmpresa"));
            const QString agora = descricao(j);
            EXPECT_TRUE(agora == u"viva" || agora == u"selada") << agora.toStdString();
        }
        j.terminaPrograma();
    });
    parar = true;
    outro.join();
    EXPECT_EQ(saida, 0) << j.registo().toStdString();
    std::cout << "[ rewrite ] " << repostas << " of 20 restores on the screen taken, every one as sealed\n";
    EXPECT_EQ(QDir(pasta.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
              (QStringList{QStringLiteral("loja.BAK"), QStringLiteral("loja.BAK.selo"), QStringLiteral("mudada.BAK"), QStringLiteral("mudada.BAK.selo")}));
}

JORNADA_NOS_DOIS_MOTORES(RestauroReescritoJornada);
INSTANTIATE_TEST_SUITE_P(, RestauroReescritoEcraJornada, ::testing::Values(jornada::Motor::SQLite),
                         [](const ::testing::TestParamInfo<jornada::Motor>& i) { return jornada::nomeMotor(i.param).toStdString(); });
} // namespace
