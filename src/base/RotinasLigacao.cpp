#include "base/RotinasLigacao.h"

#include <QTime>
#include "crypto/Cls2001Criptar.h"
#include "crypto/CriptarComum.h"
#include "base/ValoresPrograma.h"
#include "crypto/cls0000Criptar.h"
#include "db/Connection.h"
#include "db/ConnectionString.h"
#include "db/clsTesteOBDC.h"
#include "platform/SafeFile.h"
#include "platform/Val.h"
#include "platform/VbError.h"

#include <QDir>
#include <QFileInfo>
#include <QFile>
#include <QStringDecoder>
#include <cmath>

namespace DV2004RotinasBase {

namespace {
const QString kMarca = QStringLiteral("[DV]");
// Built-in defaults of the connection-password settings; the backup-job writer uses the same.
const QString kChaveDefeito = QStringLiteral("kv");
constexpr int kModuloDefeito = 9;

QString chaveSenha() { return LerRegisto(QStringLiteral("Ligacao"), QStringLiteral("ChaveSenha"), kChaveDefeito); }

int moduloSenha()
{
    const int m = int(platform::Val(LerRegisto(QStringLiteral("Ligacao"), QStringLiteral("ModuloSenha"),
                                               QString::number(kModuloDefeito))));
    return m >= 1 && m <= 99 ? m : kModuloDefeito;
}

QString pasta(const QString& folder)
{
    if (!folder.isEmpty()) return folder;
    if (!Valores().PastaPrograma.isEmpty()) return Valores().PastaPrograma;
    return QDir::currentPath();
}

// First line of a text file: UTF-8 when it decodes as such, else Windows-1252; CR LF or LF.
// Only a regular file is read, and only its first line, of at most the size a connection
// string can need.
// The password's character codes each less desvio; false when one would fall below 1.
bool desloca(const QString& password, int desvio, QByteArray& codes)
{
    codes = crypto::cripta::codigos(password);
    for (char& c : codes) {
        const int v = uint8_t(c) - desvio;
        if (v < 1) return false;
        c = char(v);
    }
    return true;
}

// The plain form enciphered by one of the two ciphers, behind the "[DV]" mark; empty when it fails.
QString cifraMarcada(const QString& plano, bool terceiraVariante)
{
    const QString chave = chaveSenha();
    try {
        if (terceiraVariante) {
            const auto c = crypto::cls0000Criptar::Encripta(plano, chave);
            return c ? kMarca + c->texto : QString();
        }
        const auto c = crypto::Cls2001Criptar::Encripta(plano, chave);
        return c ? kMarca + c->texto : QString();
    } catch (const platform::VbError&) {
        return {};
    }
}

QString primeiraLinha(const QString& path, QString* erro)
{
    const std::optional<QByteArray> lida = platform::readFirstLine(path, platform::limits::connectionFile, erro);
    if (!lida) return {};
    const QByteArray& line = *lida;
    QStringDecoder utf8(QStringDecoder::Utf8);
    QString s = utf8(line);
    if (utf8.hasError()) s = crypto::cripta::texto(line);
    return s;
}
} // namespace

QString FicheiroLigacao(const QString& key)
{
    static const std::pair<const char*, const char*> files[] = {
        {"OBDC", "InstDV.txt"},       {"BACKUP", "BackupDV.txt"}, {"LIGAR", "ExternalDV.txt"},
        {"GRUPO", "GrupoDV.txt"},     {"OLDCTB", "OldCtbDV.txt"}, {"PATH", "DirEmpDV.txt"},
        {"EXPORT", "MasterDV.txt"},   {"TREVOLIMA", "InfoDV.txt"}, {"GESTAO", "GestaoDV.txt"},
        {"POSTOFACT", "PostoDV.txt"}, {"SEDEFACT", "SedeDV.txt"}, {"ORIGEM", "OrigemDV.txt"},
        {"IMPORT", "ImportDV.txt"},   {"SERVER", "SERVER.txt"}};
    const QString k = key.toUpper();
    for (const auto& [name, file] : files)
        if (k == QLatin1String(name)) return QString::fromLatin1(file);
    return {};
}

platform::ResultadoDe<QString> LerFicheiroLigacao(const QString& key, const QString& password, const QString& folder)
{
    using platform::Resultado;
    const QString file = FicheiroLigacao(key);
    if (file.isEmpty()) return Resultado::recusada(QStringLiteral("Não há ficheiro de ligação com a chave %1.").arg(key));
    const QString path = QDir(pasta(folder)).filePath(file);
    QString erro;
    QString line = primeiraLinha(path, &erro);
    if (!erro.isEmpty()) {
        const QFileInfo fi(path);
        if (!fi.isFile() || fi.size() > platform::limits::connectionFile) return Resultado::recusada(erro);
        return Resultado::falha(platform::Falha::Motor, QStringLiteral("O ficheiro de ligação %1 não se pode ler.").arg(path), erro);
    }
    if (line.trimmed().isEmpty()) return Resultado::recusada(QStringLiteral("O ficheiro de ligação %1 está vazio.").arg(path));
    if (!password.isEmpty()) line += QStringLiteral(";PWD=") + db::quoteConnectionValue(password);
    return line.trimmed();
}

QString LerLigacaoInstalacao(const QString& folder)
{
    return primeiraLinha(QDir(pasta(folder)).filePath(QStringLiteral("InstDV.txt")), nullptr).trimmed();
}

bool TestaLigacao(const QString& connectionString)
{
    db::clsTesteOBDC t;
    return t.Connect(connectionString).ok();
}

QString MudaBaseDadosLigacao(const QString& s, const QString& name)
{
    const QString key = QStringLiteral("DATABASE=");
    const qsizetype p = s.indexOf(key, 0, Qt::CaseInsensitive);
    if (p < 0) {
        QString t = s.trimmed();
        if (t.isEmpty()) return {};
        if (!t.endsWith(u';')) t += u';';
        return t + key + name;
    }
    const qsizetype q = s.indexOf(u';', p + key.size());
    if (q < 0) return s.left(p) + key + name;
    return s.left(p) + key + name + s.mid(q);
}

bool DecompoeLigacao(const QString& s, QString& dataSource, QString& server, QString& database, QString& user,
                     QString& password)
{
    dataSource.clear();
    server.clear();
    database.clear();
    user.clear();
    password.clear();
    bool found = false;
    QString v = db::connectionValue(s, QStringLiteral("SERVER"), &found);
    if (found) server = v;
    v = db::connectionValue(s, QStringLiteral("UID"), &found);
    if (found) user = v;
    // The password under any of its spellings ("Password=", "PWD =").
    if (db::findPassword(s).value >= 0) password = db::parseConnectionString(s).password;
    v = db::connectionValue(s, QStringLiteral("DATABASE"), &found);
    if (found) database = v;
    v = db::connectionValue(s, QStringLiteral("Data Source"), &found);
    if (found) dataSource = v;
    return true;
}

bool LerPropriedadesLigacao(db::Connection& cn, QString& user, QString& database, QString& server, QString& password)
{
    user.clear();
    database.clear();
    server.clear();
    if (!cn.IsOpen()) return false;
    QString dataSource, pwd;
    DecompoeLigacao(cn.ConnectionString(), dataSource, server, database, user, pwd);
    // The password output keeps what it held when the string has none.
    if (db::findPassword(cn.ConnectionString()).value >= 0) password = pwd;
    return true;
}

QString DecifraSenhaLigacao(const QString& valor)
{
    if (!valor.startsWith(kMarca)) return valor;
    const QString cifra = valor.mid(kMarca.size());
    const QString chave = chaveSenha();

    QString plano;
    bool valido = false;
    try {
        if (const auto c1 = crypto::Cls2001Criptar::Desencripta(cifra, chave)) {
            plano = c1->texto;
            valido = true;
        } else {
            if (const auto c3 = crypto::cls0000Criptar::Desencripta(cifra, chave)) {
                plano = c3->texto;
                valido = true;
            }
        }
    } catch (const platform::VbError&) {
        // A value or key beyond the ciphers' range (a damaged file or setting): no password.
        valido = false;
    }

    // Unwrap: two digits giving the shift, the password lowered by it, two filler characters.
    QString senha;
    if (valido && plano.size() >= 4) {
        const double n = platform::Val(plano.left(2));
        const int m = moduloSenha();
        const int desvio = std::isfinite(n) ? ((int(std::fmod(n, m)) % m) + m) % m : 0;
        const QByteArray codes = crypto::cripta::codigos(plano.mid(2, plano.size() - 4));
        QByteArray out;
        bool fora = false;
        for (const char c : codes) {
            const int v = uint8_t(c) + desvio;
            if (v > 255) { fora = true; break; }
            out.append(char(v));
        }
        if (!fora) senha = crypto::cripta::texto(out);
    }
    return senha;
}

QString DescodificaSenhaLigacao(const QString& s)
{
    // The password item under any of its spellings; the result always writes "PWD=".
    const db::PasswordItem item = db::findPassword(s);
    if (item.value < 0) return s;
    const qsizetype p = item.key;
    const QString valor = s.mid(item.value).trimmed();
    if (!valor.startsWith(kMarca)) return s;
    return s.left(p) + QStringLiteral("PWD=") + db::quoteConnectionValue(DecifraSenhaLigacao(valor));
}

QString CifraSenhaNoInstante(const QString& password, const QTime& instante)
{
    if (password.isEmpty()) return {};
    const int m = moduloSenha();
    const int segundos = instante.second();
    const int desvio = segundos % m;
    QByteArray codes;
    if (!desloca(password, desvio, codes)) return {};
    const QString plano = QStringLiteral("%1").arg(segundos, 2, 10, QChar(u'0')) + crypto::cripta::texto(codes)
                          + QStringLiteral("%1").arg(instante.minute(), 2, 10, QChar(u'0'));
    return cifraMarcada(plano, desvio <= 3);
}

QString CifraSenhaLigacao(const QString& password, int shiftSeed, bool useThirdVariant)
{
    if (password.isEmpty()) return {};
    const int m = moduloSenha();
    const int prefixo = 10 + ((shiftSeed % 90) + 90) % 90;
    const int desvio = prefixo % m;
    QByteArray codes;
    if (!desloca(password, desvio, codes)) return {};
    const QString plano = QString::number(prefixo) + crypto::cripta::texto(codes) + QString::number(prefixo).right(1)
                          + QString::number(prefixo).left(1);
    return cifraMarcada(plano, useThirdVariant);
}

QString AjustaTempoLigacao(const QString& s, int seconds)
{
    const QString key = QStringLiteral("Connect Timeout=");
    const qsizetype p = s.indexOf(key, 0, Qt::CaseInsensitive);
    if (p < 0) return s;
    const qsizetype q = s.indexOf(u';', p);
    const QString valor = QString::number(seconds >= 60 ? seconds : 60);
    return s.left(p) + key + valor + (q < 0 ? QString() : s.mid(q));
}

void AjustaTempoLigacao()
{
    ValoresPrograma& v = Valores();
    DefineLigacaoPrincipal(AjustaTempoLigacao(v.LigacaoPrincipal, v.TempoLigacao));
    v.LigacaoSecundaria = AjustaTempoLigacao(v.LigacaoSecundaria, v.TempoLigacao);
}

} // namespace DV2004RotinasBase
