/*
 * Keeps this sale point's record of issued numbers in a text file of one-line facts, each marked
 * by a leading letter and closed by a check value. The append functions build their lines with the
 * linha helpers and hand them to anexa, which adds them at the end. le replays the file from top
 * to bottom through interpreta, which merges each line into a Conteudo, so the order of lines
 * matters where a later one replaces an earlier one. dobra writes that merged state back as a
 * shorter file, and two of the append functions call it once the file passes kBytesDobra.
 */
#include "fiscal/RegistoEmitidos.h"
#include "base/ValoresPrograma.h"
#include "platform/SafeFile.h"

#include <algorithm>
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QUrl>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace RegistoEmitidos {

namespace {

// A record larger than this is not a record of this program: refused, not read.
constexpr qint64 kTamanhoMaximo = 16 * 1024 * 1024;

// Percent-encoding leaves no ';' or line end in a field, so a line can be split on those two
// characters before it is decoded: "A;B" is stored as "A%3BB".
QByteArray campo(const QString& s) { return QUrl::toPercentEncoding(s); }
QString texto(const QByteArray& b) { return QUrl::fromPercentEncoding(b); }

// The first 12 hex digits of the SHA-256, enough to tell a torn or altered line from a whole one.
QByteArray verificacao(const QByteArray& corpo) { return QCryptographicHash::hash(corpo, QCryptographicHash::Sha256).toHex().left(12); }

// The check covers the body without the ';' that follows it, and interpreta cuts at the last ';'
// to compare the same bytes.
QByteArray linha(const QByteArray& corpo) { return corpo + ';' + verificacao(corpo) + '\n'; }

// Gives the eight fields interpreta asks of an "E" line, letter included. The digest goes in
// unescaped, so it must hold no ';': the hex text of resumoAssinatura fits.
QByteArray linhaEntrada(const Entrada& e)
{
    return linha("E;" + campo(e.empresa) + ';' + QByteArray::number(e.tipo) + ';' + campo(e.serie) + ';' + QByteArray::number(e.numero) + ';'
                 + campo(e.data) + ';' + e.resumo.toLatin1() + ';' + QByteArray::number(e.documento));
}

// The message is stored in Base64, whose alphabet has neither ';' nor a line end, so a text of
// several lines still fits in one field.
QByteArray linhaParagem(const Paragem& p)
{
    return linha("P;" + campo(p.empresa) + ';' + QByteArray::number(p.tipo) + ';' + campo(p.serie) + ';' + p.mensagem.toUtf8().toBase64());
}

// Writes the 11-field form. The told flag is stored, but interpreta works it out again from the
// two counts at the end.
QByteArray linhaForjada(const Forjada& f)
{
    return linha("F;" + campo(f.empresa) + ';' + QByteArray::number(f.tipo) + ';' + campo(f.serie) + ';' + QByteArray::number(f.numero) + ';'
                 + campo(f.resumo) + ';' + campo(f.login) + ';' + campo(f.gravado) + ';' + (f.dita ? '1' : '0') + ';' + QByteArray::number(f.quantas) + ';'
                 + QByteArray::number(f.ditas));
}

QByteArray linhaComRegisto(const QString& empresa) { return linha("R;" + campo(empresa)); }

QByteArray linhaIdentidade(const QString& empresa, const QString& identidade) { return linha("I;" + campo(empresa) + ';' + campo(identidade)); }

QByteArray linhaServidor(const QString& empresa, const Servidor& s)
{
    return linha("W;" + campo(empresa) + ';' + campo(s.sistema) + ';' + QByteArray::number(s.wal));
}

QByteArray linhaCopiada(const Copiada& x)
{
    return linha("C;" + campo(x.empresa) + ';' + QByteArray::number(x.tipo) + ';' + campo(x.serie) + ';' + QByteArray::number(x.numero) + ';'
                 + campo(x.data) + ';' + campo(x.total) + ';' + campo(x.posto) + ';' + campo(x.resumo));
}

// The key is one that chave built; its '|' is percent-encoded here and comes back when the line is
// read.
QByteArray linhaVisto(const QString& chave, qint32 numero) { return linha("V;" + campo(chave) + ';' + QByteArray::number(numero)); }

platform::Resultado falhaDisco(const QString& texto) { return platform::Resultado::falha(platform::Falha::Motor, texto); }

platform::Resultado erroSistema(const QString& ficheiro, int e)
{
    return falhaDisco(
        QStringLiteral("O registo dos números emitidos deste posto (%1) não se pôde gravar: %2.").arg(ficheiro, QString::fromLocal8Bit(std::strerror(e))));
}

// The fields a line of a number begins with: company, type, series and number.
template <class T>
bool numeroDe(const QList<QByteArray>& f, T& x)
{
    // The caller must have checked the field count first, as f[1] to f[4] are read without a test.
    // A type or number that does not parse refuses the whole line.
    bool tipo = false, numero = false;
    x.empresa = texto(f[1]);
    x.tipo = f[2].toInt(&tipo);
    x.serie = texto(f[3]);
    x.numero = f[4].toInt(&numero);
    return tipo && numero;
}

// One line, whole and unchanged since it was written, into c.
bool interpreta(const QByteArray& l, Conteudo& c)
{
    // The check value is hex and has no ';', so the last ';' is where the body ends.
    const int fim = l.lastIndexOf(';');
    if (fim < 0 || l.mid(fim + 1) != verificacao(l.left(fim))) return false;
    const QList<QByteArray> f = l.left(fim).split(';');
    bool ok = true;
    // The letter and the exact field count are tested together, before any field is taken by
    // index.
    if (f.value(0) == "E" && f.size() == 8) {
        Entrada e;
        e.empresa = texto(f[1]);
        e.tipo = f[2].toInt(&ok);
        if (!ok) return false;
        e.serie = texto(f[3]);
        e.numero = f[4].toInt(&ok);
        if (!ok) return false;
        e.data = texto(f[5]);
        e.resumo = QString::fromLatin1(f[6]);
        e.documento = f[7].toLongLong(&ok);
        if (!ok) return false;
        const QString k = chave(e.empresa, e.tipo);
        const auto it = c.ultimos.constFind(k);
        // Only the highest number of a company and type stays. After 12, a line with 11 changes
        // nothing, while a second line with 12 replaces the first, so the later digest and
        // document are the ones kept.
        if (it == c.ultimos.constEnd() || it->numero <= e.numero) c.ultimos.insert(k, e);
        return true;
    }
    // A line of one row (older records: 9 fields) or of a number's rows by one login.
    if (f.value(0) == "F" && (f.size() == 9 || f.size() == 11)) {
        Forjada x;
        if (!numeroDe(f, x)) return false;
        x.resumo = texto(f[5]);
        x.login = texto(f[6]);
        x.gravado = texto(f[7]);
        x.dita = f[8] == "1";
        bool ok = true;
        if (f.size() == 11) {
            bool ok2 = true;
            x.quantas = f[9].toInt(&ok);
            x.ditas = f[10].toInt(&ok2);
            // Negative counts refuse the line, since they would upset the comparison that decides
            // whether the rows were told.
            ok = ok && ok2 && x.quantas >= 0 && x.ditas >= 0;
        } else {
            x.ditas = x.dita ? 1 : 0;
        }
        if (!ok) return false;
        // Told once: a later line of them does not make them untold, nor fewer.
        if (const auto antes = c.forjadas.constFind(x.chave()); antes != c.forjadas.constEnd()) {
            // Counts only grow. With 3 rows and 3 told on record, a later line of 5 rows and 0
            // told gives 5 and 3, so the number counts as not fully told again.
            x.quantas = std::max(x.quantas, antes->quantas);
            x.ditas = std::max(x.ditas, antes->ditas);
            // The lowest non-blank saving time is kept, compared as text; a blank one never
            // replaces a known one.
            if (!antes->gravado.isEmpty() && (x.gravado.isEmpty() || antes->gravado < x.gravado)) x.gravado = antes->gravado;
            // The digest of the first line read for this key stays, whatever later lines carry.
            x.resumo = antes->resumo;
        }
        // Replaces the flag read from the line, so that it agrees with the merged counts.
        x.dita = x.ditas >= x.quantas;
        c.forjadas.insert(x.chave(), x);
        return true;
    }
    if (f.value(0) == "I" && f.size() == 3) {
        c.identidades.insert(texto(f[1]), texto(f[2]));
        return true;
    }
    if (f.value(0) == "W" && f.size() == 4) {
        const quint64 wal = f[3].toULongLong(&ok);
        if (!ok) return false;
        c.servidores.insert(texto(f[1]), {texto(f[2]), wal});
        return true;
    }
    if (f.value(0) == "C" && f.size() == 9) {
        Copiada x;
        if (!numeroDe(f, x)) return false;
        x.data = texto(f[5]);
        x.total = texto(f[6]);
        x.posto = texto(f[7]);
        x.resumo = texto(f[8]);
        // The inner map is ordered by number, which dobra relies on to keep the highest ones. A
        // number met twice keeps its later line.
        c.copiadas[chave(x.empresa, x.tipo)].insert(x.numero, x);
        return true;
    }
    if (f.value(0) == "R" && f.size() == 2) {
        c.comRegisto.insert(texto(f[1]));
        return true;
    }
    if (f.value(0) == "V" && f.size() == 3) {
        const qint32 n = f[2].toInt(&ok);
        if (!ok) return false;
        // A key not seen before starts at 0, and from there the value can only rise, whatever the
        // order of the lines.
        qint32& v = c.vistos[texto(f[1])];
        v = std::max(v, n);
        return true;
    }
    if (f.value(0) == "P" && f.size() == 5) {
        Paragem p;
        p.empresa = texto(f[1]);
        p.tipo = f[2].toInt(&ok);
        if (!ok) return false;
        p.serie = texto(f[3]);
        p.mensagem = QString::fromUtf8(QByteArray::fromBase64(f[4]));
        // A later stop for the same company and type replaces the message. No kind of line lifts a
        // stop, and dobra writes it back, so it outlives a fold.
        c.paradas.insert(chave(p.empresa, p.tipo), p);
        return true;
    }
    // An unknown letter or a wrong field count counts as ignored in le, and is therefore absent
    // from the file dobra writes.
    return false;
}

// A new or replaced file's name lives in its folder, so the folder needs its own fsync for that
// name to survive a power cut.
bool sincronizaPasta(const QString& ficheiro)
{
    const int d = ::open(QFile::encodeName(QFileInfo(ficheiro).absolutePath()).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (d < 0) return false;
    const bool ok = ::fsync(d) == 0;
    ::close(d);
    return ok;
}

} // namespace

// Adds bytes at the end of the file, creating it if needed, and answers success only when every
// step went through. With sincronizar false the data of an existing file may still be only in the
// system's cache on return.
platform::Resultado anexa(const QString& ficheiro, const QByteArray& bytes, bool sincronizar)
{
    QString e;
    const QString alvo = platform::writeTarget(ficheiro, {}, &e);
    if (alvo.isEmpty()) return falhaDisco(e);
    const QByteArray nome = QFile::encodeName(alvo);
    // Asked before the open, because O_CREAT would make the file exist and hide that it is new.
    const bool novo = !QFileInfo::exists(alvo);
    // Read access is needed for the pread of the last byte below; O_APPEND places each write at
    // the current end, and O_NOFOLLOW refuses a symbolic link as the final name.
    const int fd = ::open(nome.constData(), O_RDWR | O_APPEND | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd < 0) return erroSistema(alvo, errno);
    struct stat st {};
    bool ok = ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode);
    // Takes away group and other access from a file that already existed with wider permissions.
    if (ok && (st.st_mode & 077)) ok = ::fchmod(fd, 0600) == 0;
    QByteArray dados = bytes;
    // A file ending without a line end has a torn last line. Starting with '\n' leaves that piece
    // on a line of its own; otherwise the first new line would be glued to it and both would fail
    // the check.
    if (ok && st.st_size > 0) {
        char ultimo = 0;
        if (::pread(fd, &ultimo, 1, st.st_size - 1) == 1 && ultimo != '\n') dados.prepend('\n');
    }
    qint64 escrito = 0;
    // write may take only part of the bytes or be interrupted by a signal, so it goes on from
    // where it stopped until all are written.
    while (ok && escrito < dados.size()) {
        const ssize_t n = ::write(fd, dados.constData() + escrito, size_t(dados.size() - escrito));
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) ok = false;
        else escrito += n;
    }
    // A file just created is synced even when the caller did not ask for it.
    if (ok && (sincronizar || novo)) ok = ::fsync(fd) == 0;
    // Kept before close, which may change errno.
    const int err = errno;
    if (::close(fd) != 0) ok = false;
    if (ok && novo) ok = sincronizaPasta(alvo);
    if (!ok) return erroSistema(alvo, err ? err : EIO);
    return {};
}

// Company 3 and type 5 give "3|5". The series text is not part of it, so entries, stops and copies
// are grouped by type.
QString chave(const QString& empresa, qint32 tipo) { return empresa + u'|' + QString::number(tipo); }

// Blank when the program's folder is not set; an empty folder would otherwise resolve to the
// current directory.
QString caminho()
{
    const QString pasta = DV2004RotinasBase::Valores().PastaPrograma;
    if (pasta.trimmed().isEmpty()) return {};
    return QDir(pasta).absoluteFilePath(QStringLiteral("NumerosEmitidos.txt"));
}

// Trimmed first, so a signature padded with spaces gives the same digest as the bare one.
QString resumoAssinatura(const QString& assinatura)
{
    return QString::fromLatin1(QCryptographicHash::hash(assinatura.trimmed().toLatin1(), QCryptographicHash::Sha1).toHex());
}

// Joins the two hexadecimal halves of a write-ahead log position into one number that can be
// compared: "1/A" gives 4294967306. Text without a slash, with nothing before it, or with a half
// that is not hexadecimal or exceeds 32 bits gives 0.
quint64 posicaoWal(const QString& texto)
{
    const int barra = texto.indexOf(u'/');
    if (barra <= 0) return 0;
    bool a = false, b = false;
    const quint64 alto = texto.left(barra).toULongLong(&a, 16), baixo = texto.mid(barra + 1).toULongLong(&b, 16);
    return a && b && alto <= 0xFFFFFFFFu && baixo <= 0xFFFFFFFFu ? (alto << 32) | baixo : 0;
}

platform::ResultadoDe<Conteudo> le(const QString& ficheiro)
{
    Conteudo c;
    // A file that does not exist yet is an empty record, not a failure; one that cannot be read,
    // or is over the size limit, is a failure.
    if (!QFileInfo::exists(ficheiro)) return c;
    QString erro;
    const auto bytes = platform::readFile(ficheiro, kTamanhoMaximo, &erro);
    if (!bytes) return falhaDisco(erro);
    const QList<QByteArray> linhas = bytes->split('\n');
    // The last piece has no line end: empty, or a line a power cut tore.
    for (int i = 0; i < linhas.size(); ++i) {
        // The last piece is counted but not interpreted, even if only its line end is missing.
        // Once the next anexa has ended it, a complete line there passes its check and is read.
        if (i == linhas.size() - 1) {
            if (!linhas[i].isEmpty()) ++c.ignoradas;
            break;
        }
        if (linhas[i].isEmpty()) continue;
        if (interpreta(linhas[i], c)) ++c.linhas;
        else ++c.ignoradas;
    }
    return c;
}

platform::Resultado acrescenta(const QString& ficheiro, const QList<Entrada>& entradas, const QList<QPair<QString, Servidor>>& servidores)
{
    // Entries and server positions go in one buffer, so a single append and a single sync cover
    // them both.
    QByteArray b;
    for (const Entrada& e : entradas) b += linhaEntrada(e);
    for (const auto& [empresa, s] : servidores) b += linhaServidor(empresa, s);
    if (platform::Resultado r = anexa(ficheiro, b); !r) return r;
    // Folded past its size (a failed fold leaves the whole record as it was, and the entries in it).
    if (QFileInfo(ficheiro).size() > kBytesDobra) (void)dobra(ficheiro);
    return {};
}

platform::Resultado acrescentaParagem(const QString& ficheiro, const Paragem& p) { return anexa(ficheiro, linhaParagem(p)); }

// Not synced, so a power cut may lose it unless a later synced append or sincroniza reaches the
// disk first.
platform::Resultado acrescentaForjada(const QString& ficheiro, const Forjada& f) { return anexa(ficheiro, linhaForjada(f), false); }

platform::Resultado acrescentaForjadas(const QString& ficheiro, const QList<Forjada>& fs)
{
    QByteArray b;
    for (const Forjada& f : fs) b += linhaForjada(f);
    return b.isEmpty() ? platform::Resultado{} : anexa(ficheiro, b, false);
}

platform::Resultado acrescentaComRegisto(const QString& ficheiro, const QString& empresa) { return anexa(ficheiro, linhaComRegisto(empresa)); }

platform::Resultado acrescentaIdentidade(const QString& ficheiro, const QString& empresa, const QString& identidade)
{
    return anexa(ficheiro, linhaIdentidade(empresa, identidade));
}

platform::Resultado acrescentaServidor(const QString& ficheiro, const QString& empresa, const Servidor& s)
{
    return anexa(ficheiro, linhaServidor(empresa, s));
}

// Pushes to disk what earlier unsynced appends left in the cache: fsync works on the file, not on
// the descriptor that wrote it. A missing file is an error here.
platform::Resultado sincroniza(const QString& ficheiro)
{
    const int fd = ::open(QFile::encodeName(ficheiro).constData(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
    if (fd < 0) return erroSistema(ficheiro, errno);
    const bool ok = ::fsync(fd) == 0;
    const int err = errno;
    ::close(fd);
    if (!ok) return erroSistema(ficheiro, err ? err : EIO);
    return {};
}

platform::Resultado acrescentaCopiadas(const QString& ficheiro, const QList<Copiada>& linhas, bool sincronizada)
{
    QByteArray b;
    for (const Copiada& x : linhas) b += linhaCopiada(x);
    // Nothing to add leaves the file untouched, and does not create it.
    if (b.isEmpty()) return {};
    if (platform::Resultado r = anexa(ficheiro, b, sincronizada); !r) return r;
    if (QFileInfo(ficheiro).size() > kBytesDobra) (void)dobra(ficheiro);
    return {};
}

platform::Resultado acrescentaVistos(const QString& ficheiro, const QList<QPair<QString, qint32>>& vistos)
{
    QByteArray b;
    for (const auto& [k, n] : vistos) b += linhaVisto(k, n);
    return b.isEmpty() ? platform::Resultado{} : anexa(ficheiro, b);
}

// The login is part of the key, so rows of one number made by two logins are counted and told
// apart from each other.
QString Forjada::chave() const { return RegistoEmitidos::chave(empresa, tipo) + u'|' + QString::number(numero) + u'|' + serie + u'|' + login; }

platform::Resultado dobra(const QString& ficheiro)
{
    const platform::ResultadoDe<Conteudo> c = le(ficheiro);
    // An unreadable record stops the fold here, before anything is written over it.
    if (!c) return c.resultado();
    QByteArray b;
    for (const Entrada& e : std::as_const(c->ultimos)) b += linhaEntrada(e);
    for (const Paragem& p : std::as_const(c->paradas)) b += linhaParagem(p);
    // Every forged row not told yet, and only the first kDitasDobra of those told: a register
    // that keeps filling with them must not grow the record without end (one told and dropped
    // here is told again if it is met again).
    int ditas = 0;
    for (const Forjada& x : std::as_const(c->forjadas))
        if (!x.dita || ditas++ < kDitasDobra) b += linhaForjada(x);
    for (auto it = c->vistos.cbegin(); it != c->vistos.cend(); ++it) b += linhaVisto(it.key(), it.value());
    for (const QString& empresa : std::as_const(c->comRegisto)) b += linhaComRegisto(empresa);
    for (auto it = c->identidades.cbegin(); it != c->identidades.cend(); ++it) b += linhaIdentidade(it.key(), it.value());
    for (auto it = c->servidores.cbegin(); it != c->servidores.cend(); ++it) b += linhaServidor(it.key(), it.value());
    for (const QMap<qint32, Copiada>& serie : std::as_const(c->copiadas)) {
        // Steps back from the end by at most kCopiadasDobra entries, then writes forward. With a
        // limit of 2, numbers 5, 7 and 9 leave 7 and 9; a shorter series is kept whole.
        auto it = serie.cend();
        for (int n = 0; n < kCopiadasDobra && it != serie.cbegin(); ++n) --it;
        for (; it != serie.cend(); ++it) b += linhaCopiada(*it);
    }
    platform::SafeFile f;
    // Commit is reached only after the whole content was written.
    if (!f.open(ficheiro) || !f.write(b) || !f.commit()) return falhaDisco(f.errorString());
    // The file is a new one after the commit, so the owner-only access that anexa keeps is set
    // again.
    QFile::setPermissions(ficheiro, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    sincronizaPasta(ficheiro);
    return {};
}

} // namespace RegistoEmitidos
