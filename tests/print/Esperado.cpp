#include "Esperado.h"
#include "support/PastaTestes.h"
#include "base/ValoresPrograma.h"
#include "config/Cls2004Empresa.h"
#include "config/ConfigBase.h"
#include "support/EstadoGlobal.h"
#include "print/ModeloPCF.h"
#include "print/RotinasImpressao.h"

#include <QDir>
#include <QFile>

namespace {
// The print tests set the company and the sale formats their pages show: each next test finds
// them as the previous one did.
[[maybe_unused]] const bool kEmpresaReposta = kvtest::registaEstado([] {
    const config::Cls2004Empresa empresa = config::empresa();
    const config::ConfigBase& c = config::configBase();
    const QString formato = c.VendasFormato, euros = c.VendasEuros, escudos = c.VendasEscudos;
    return [=] {
        config::empresa() = empresa;
        config::ConfigBase& b = config::configBase();
        b.VendasFormato = formato;
        b.VendasEuros = euros;
        b.VendasEscudos = escudos;
    };
});
} // namespace

namespace kvtest {

QByteArray leFicheiro(const QString& caminho)
{
    QFile f(caminho);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

void escreveFicheiro(const QString& caminho, const QByteArray& bytes)
{
    QFile f(caminho);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate)) << caminho.toStdString();
    f.write(bytes);
}

void passaPeloEditor(const QString& pasta)
{
    const QDir d(pasta);
    const QStringList nomes = d.entryList({QStringLiteral("*.pcf")}, QDir::Files);
    ASSERT_FALSE(nomes.isEmpty()) << pasta.toStdString();
    for (const QString& n : nomes) {
        const auto m = ModeloPCF::LerFicheiro(d.filePath(n));
        ASSERT_TRUE(m) << n.toStdString();
        ASSERT_TRUE(m->GravarFicheiro(d.filePath(n))) << n.toStdString();
    }
}

std::string legivel(const QByteArray& bytes)
{
    std::string r;
    for (int i = 0; i < bytes.size(); ++i) {
        const unsigned char c = static_cast<unsigned char>(bytes[i]);
        if (c == '\r' && i + 1 < bytes.size() && bytes[i + 1] == '\n') {
            r += "\\r\\n\n";
            ++i;
        } else if (c < 32 || c >= 127) {
            char b[8];
            std::snprintf(b, sizeof b, "<%d>", c);
            r += b;
        } else {
            r += char(c);
        }
    }
    return r;
}

::testing::AssertionResult igualAoEsperado(const QByteArray& bytes, const QString& nome)
{
    const QString caminho = pastaTestes() + QStringLiteral("/print/esperado/") + nome;
    if (qEnvironmentVariableIntValue("KRAVELO_REGRAVA_ESPERADO") == 1) {
        QFile f(caminho);
        if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate)) return ::testing::AssertionFailure() << "cannot write " << caminho.toStdString();
        f.write(bytes);
        return ::testing::AssertionSuccess();
    }
    const QByteArray esperado = leFicheiro(caminho);
    if (esperado == bytes) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << nome.toStdString() << " differs.\n--- printed:\n" << legivel(bytes)
                                         << "\n--- expected:\n" << legivel(esperado);
}

void ImpressaoDbTest::SetUp()
{
    DbTest::SetUp();
    if (IsSkipped()) return;
    createCompanyDatabase();
    DV2004RotinasBase::DefineLigacaoPrincipal(connectionString());
    Brel2004Rotinas::setPastaImpressao(folder());
}

void ImpressaoDbTest::TearDown()
{
    Brel2004Rotinas::setPastaImpressao({});
    DbTest::TearDown();
}

} // namespace kvtest
