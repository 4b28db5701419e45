/*
 * Seals a backup and checks the seal, both through seloDe, which fetches the company's secret for
 * the engine in use and computes the HMAC over the backup's SHA-256. Sela may create the secret on
 * the way; Confere only reads it. The helpers report failure as an empty QByteArray with the
 * reason in erro, and the public functions turn that into a Resultado or a refusal text.
 */
#include "base/SeloCopia.h"

#include "crypto/SeloHmac.h"
#include "crypto/SenhaGuardada.h"
#include "db/Connection.h"
#include "db/Direitos.h"
#include "platform/MotivoFalha.h"
#include "platform/SafeFile.h"

#include <QFile>
#include <QFileInfo>

#include <cerrno>

namespace SeloCopia {

namespace {

const QByteArray kCabeca = QByteArrayLiteral("kravelo-selo-1 ");

// The SQLite company's secret file.
QString ficheiroSegredo(const db::ConnectionParams& p) { return QFileInfo(p.file).absoluteFilePath() + QStringLiteral(".segredo"); }

// The SQLite company's secret; with criar, made when there is none (created, never replaced:
// two sale points making it at once keep the first one's).
QByteArray segredoSqlite(const db::ConnectionParams& p, bool criar, QString* erro)
{
    // The file holds the 32 bytes as 64 hexadecimal digits and a line end. After creating it, or
    // finding it already there, the function goes on to read it back, so the value returned is the
    // one on disk.
    const QString f = ficheiroSegredo(p);
    if (criar && !QFileInfo::exists(f)) {
        const QByteArray novo = crypto::SenhaGuardada::Aleatorio(32);
        if (novo.size() != 32) return *erro = QStringLiteral("o segredo das cópias não se pode gerar."), QByteArray();
        platform::SafeFile out;
        if (out.open(f, {}, platform::SafeFile::SoNovo)) {
            if (!out.write(novo.toHex() + '\n') || !out.commit())
                return *erro = QStringLiteral("o segredo das cópias não se pode escrever em %1: %2").arg(f, out.errorString()), QByteArray();
            QFile::setPermissions(f, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
        } else if (out.errorNumber() != EEXIST) {
            return *erro = QStringLiteral("o segredo das cópias não se pode escrever em %1: %2").arg(f, out.errorString()), QByteArray();
        }
    }
    QString e;
    const auto bytes = platform::readFirstLine(f, 256, &e);
    if (!bytes) return *erro = QFileInfo::exists(f) ? e : QStringLiteral("a empresa não tem o segredo das cópias (%1).").arg(f), QByteArray();
    const QByteArray s = QByteArray::fromHex(bytes->trimmed());
    // Anything but 32 bytes is refused, never replaced, since a new secret would make the seals of
    // earlier backups fail.
    if (s.size() != 32) return *erro = QStringLiteral("o segredo das cópias em %1 está danificado.").arg(f), QByteArray();
    return s;
}

// Rebuilds a connection string from the separate parameters. The host, database, user and password
// are quoted because a semicolon inside one would otherwise end its value early. An empty SSL mode
// or a timeout of zero or less is left out of the string.
QString ligacaoDe(const db::ConnectionParams& p)
{
    QString cs = QStringLiteral("Provider=PostgreSQL;SERVER=%1;PORT=%2;DATABASE=%3;UID=%4;PWD=%5")
                     .arg(db::quoteConnectionValue(p.host))
                     .arg(p.port)
                     .arg(db::quoteConnectionValue(p.database), db::quoteConnectionValue(p.user), db::quoteConnectionValue(p.password));
    if (!p.sslMode.isEmpty()) cs += QStringLiteral(";SSL Mode=") + p.sslMode;
    if (p.connectTimeout > 0) cs += QStringLiteral(";Connect Timeout=") + QString::number(p.connectTimeout);
    if (p.commandTimeout > 0) cs += QStringLiteral(";Command Timeout=") + QString::number(p.commandTimeout);
    return cs;
}

// Gives the HMAC of resumo under the company's secret, or an empty array with erro set. selar
// tells sealing from checking: only sealing may create the secret, and on PostgreSQL only sealing
// opens a connection that can write.
QByteArray seloDe(const db::ConnectionParams& p, const QByteArray& resumo, bool selar, QString* erro)
{
    if (p.engine == db::Engine::SQLite) {
        const QByteArray s = segredoSqlite(p, selar, erro);
        return s.isEmpty() ? QByteArray() : crypto::SeloHmac::Hmac(s, resumo);
    }
    if (p.engine != db::Engine::PostgreSQL) return *erro = QStringLiteral("Motor de base de dados desconhecido"), QByteArray();
    // The owner's alone (a backup on PostgreSQL is the owner's work): the secret read, made
    // first when this database has none yet.
    db::Connection cn;
    cn.ReadOnly = !selar;
    if (!cn.Open(ligacaoDe(p))) return *erro = cn.lastError(), QByteArray();
    // The right is tested before the statement below runs, so a sale point's login gets the
    // instructions in this text instead of a bare database error.
    if (selar && !db::podeMudarEstrutura(cn))
        return *erro = QStringLiteral("a cópia de segurança da base de dados %1 é do seu dono (o utilizador %2 é o de um posto de venda). "
                                      "No servidor, corra: kravelo --copia «ficheiro da cópia» --posto «pasta do posto» "
                                      "--dono «ficheiro com a ligação do dono»")
                           .arg(p.database, p.user),
               QByteArray();
    if (selar && cn.Execute(db::sqlCriaSegredoSelo()) < 0)
        return *erro = QStringLiteral("o segredo das cópias da empresa não foi criado (o dono da base de dados corre kravelo --actualizar): ") + cn.lastError(),
               QByteArray();
    const QVariant v = cn.Scalar(db::sqlLeSegredoSelo());
    // A null or missing value becomes an empty string here, so it fails the size test like a
    // damaged secret. The message adds the connection's error only when there is one.
    const QByteArray s = QByteArray::fromHex(v.toString().toLatin1());
    if (s.size() != 32)
        return *erro = QStringLiteral("o segredo das cópias da empresa não se lê (só o dono da base de dados o lê)%1")
                           .arg(cn.lastError().isEmpty() ? QString() : QStringLiteral(": ") + cn.lastError()),
               QByteArray();
    return crypto::SeloHmac::Hmac(s, resumo);
}

} // namespace

QString Caminho(const QString& copia) { return copia + QStringLiteral(".selo"); }

// The digest is taken first, so a backup that cannot be read fails before any secret is created or
// database opened. The seal is one line: the kCabeca prefix, then 64 hexadecimal digits.
platform::Resultado Sela(const db::ConnectionParams& p, const QString& copia, const QString& selo)
{
    using platform::Falha;
    const auto resumo = crypto::SeloHmac::ResumoFicheiro(copia);
    if (!resumo) return resumo.resultado().comContexto(QStringLiteral("A cópia não foi selada"));
    QString e;
    const QByteArray s = seloDe(p, *resumo, true, &e);
    if (s.size() != 32)
        return platform::falhaDaMensagem(Falha::Motor, QStringLiteral("A cópia não foi selada: ") + (e.isEmpty() ? QStringLiteral("selo inválido") : e));
    if (!platform::writeFile(selo, kCabeca + s.toHex() + '\n', &e))
        return platform::falhaDaMensagem(Falha::Motor, QStringLiteral("O selo da cópia não foi escrito: ") + e);
    return {};
}

QString Confere(const db::ConnectionParams& p, const QString& copia)
{
    const auto resumo = crypto::SeloHmac::ResumoFicheiro(copia);
    // An unreadable backup is reported here only when its seal exists. Without a seal the call
    // below gets an empty digest and answers with the missing seal instead, which it tests first.
    if (!resumo && QFileInfo::exists(Caminho(copia))) {
        const platform::Resultado& r = resumo.resultado();
        return QStringLiteral("a cópia não se lê: %1.").arg(r.textoMotor().isEmpty() ? r.texto() : r.texto() + QStringLiteral(": ") + r.textoMotor());
    }
    return Confere(p, Caminho(copia), resumo ? *resumo : QByteArray());
}

// Tests run from the cheapest to the dearest: the seal file, its line, the digest's size, and only
// then the secret, which may need a database connection. The hint in deFora ends the refusals that
// concern the seal, but not the one for an unreadable backup.
QString Confere(const db::ConnectionParams& p, const QString& f, const QByteArray& resumo)
{
    const QString deFora = QStringLiteral(" Se a cópia veio de fora do programa e confia nela, o dono repõe-na com a opção %1 do comando "
                                          "kravelo --repor.")
                               .arg(kOpcaoDeFora);
    if (!QFileInfo::exists(f))
        return QStringLiteral("a cópia não tem o selo da empresa (falta o ficheiro %1, que o programa escreve ao lado de cada cópia que faz): "
                              "não se sabe se é uma cópia do programa, tal como foi feita.")
                   .arg(f)
               + deFora;
    QString e;
    const auto linha = platform::readFirstLine(f, 256, &e);
    if (!linha) return QStringLiteral("o selo da cópia não se lê: %1.").arg(e) + deFora;
    // A line without the kCabeca prefix leaves esperado empty. It is not refused here but at the
    // comparison, where calculado is already known not to be empty.
    const QByteArray esperado = linha->startsWith(kCabeca) ? QByteArray::fromHex(linha->mid(kCabeca.size()).trimmed()) : QByteArray();
    if (resumo.size() != 32) return QStringLiteral("a cópia não se lê.");
    // With selar false a check creates nothing, so a company without a secret is told so rather
    // than given a new one that could match no existing seal.
    const QByteArray calculado = seloDe(p, resumo, false, &e);
    if (calculado.isEmpty()) return QStringLiteral("o selo da cópia não se pode conferir: %1.").arg(e) + deFora;
    if (!crypto::SeloHmac::Iguais(esperado, calculado))
        return QStringLiteral("o selo da cópia não confere: a cópia foi alterada depois de feita, ou não foi feita por esta empresa.") + deFora;
    return {};
}

} // namespace SeloCopia
