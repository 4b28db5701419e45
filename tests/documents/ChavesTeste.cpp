/*
 * Makes a key pair with the openssl command, points the program's signing settings at it, and
 * checks signatures with openssl, independently of the program's own signing code. criaChaves has
 * to run before a ChavesPrograma is built on the same folder, because the constructor reads the
 * public key file to compute its code.
 */
#include "ChavesTeste.h"
#include "base/ValoresPrograma.h"
#include "base/DefinicoesAssinatura.h"
#include "platform/TextFile.h"
#include "support/Feito.h"

#include <QAtomicInt>
#include <QFile>
#include <QProcess>

namespace kvtest {

bool openssl(const QStringList& args, const QString& dir, QByteArray* out)
{
    QProcess p;
    p.setWorkingDirectory(dir);
    p.setProcessChannelMode(QProcess::MergedChannels);
    p.start(QStringLiteral("openssl"), args);
    // Also false when openssl could not be started; out is then left untouched.
    if (!p.waitForFinished(120000)) return false;
    // Filled before the exit code is looked at, so a failed command still hands over its messages,
    // error channel included.
    if (out) *out = p.readAll();
    return p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
}

bool criaChaves(const QString& dir, const QString& frase)
{
    // The second command reads the file the first one writes, so it runs only if that succeeded.
    return openssl({"genpkey", "-algorithm", "RSA", "-pkeyopt", "rsa_keygen_bits:1024", "-aes256", "-pass", "pass:" + frase,
                    "-out", "mykeyEnc.pem"}, dir)
        && openssl({"pkey", "-in", "mykeyEnc.pem", "-passin", "pass:" + frase, "-pubout", "-out", "mykeyPU.pem"}, dir);
}

QString leTexto(const QString& path)
{
    QFile f(path);
    // A file that cannot be opened gives an empty string, the same as an empty file.
    return f.open(QIODevice::ReadOnly) ? QString::fromLatin1(f.readAll()) : QString();
}

// The old folder is saved in the initialiser list, before the body replaces it.
ChavesPrograma::ChavesPrograma(const QString& dir, const QString& frase) : pastaAnterior_(DV2004RotinasBase::Valores().PastaPrograma)
{
    DV2004RotinasBase::Valores().PastaPrograma = dir;
    EXPECT_TRUE(kvtest::feito(DefinicoesAssinatura::Guardar(frase, clsRSACrypto::CodigoChave(leTexto(dir + QStringLiteral("/mykeyPU.pem"))))));
}

ChavesPrograma::~ChavesPrograma() { DV2004RotinasBase::Valores().PastaPrograma = pastaAnterior_; }

// Keeps the pass phrase and changes only the code, so a refusal comes from the code alone.
void ChavesPrograma::codigoErrado() { EXPECT_TRUE(kvtest::feito(DefinicoesAssinatura::Guardar(DefinicoesAssinatura::Frase(), 12345))); }

bool verificaComOpenssl(const QString& dir, const QString& texto, const QString& assinaturaBase64, QString* erro)
{
    // Numbers the file names so that calls within one process do not overwrite each other's files.
    static QAtomicInt seq;
    const QString n = QString::number(seq.fetchAndAddOrdered(1));
    const QString dados = QStringLiteral("dados%1.bin").arg(n), sig = QStringLiteral("sig%1.bin").arg(n);
    QFile d(dir + u'/' + dados), s(dir + u'/' + sig);
    if (!d.open(QIODevice::WriteOnly) || !s.open(QIODevice::WriteOnly)) return false;
    d.write(platform::TextFile::encode(texto));
    s.write(QByteArray::fromBase64(assinaturaBase64.toLatin1()));
    // Closing writes out the buffered bytes; openssl must find both files complete.
    d.close();
    s.close();
    QByteArray out;
    const bool ok = openssl({"dgst", "-sha1", "-verify", "mykeyPU.pem", "-signature", sig, dados}, dir, &out);
    if (erro) *erro = QString::fromLocal8Bit(out);
    QFile::remove(d.fileName());
    QFile::remove(s.fileName());
    return ok;
}

} // namespace kvtest
