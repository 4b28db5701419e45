/*
 * Turns the FTP fields of one object into a scrambled line and back, and moves that line to and
 * from a file. Writing goes through Registo, desloca, troca and two Encripta passes, then a seal
 * by machine key or by phrase; reading undoes these steps in reverse and ends in
 * LerCamposCertificado, which fills the fields. The two directions must stay mirror images, or
 * files already saved stop opening. The transfer options travel apart, through QSettings, and
 * GetSettingsFTP must have named the application before SaveSettingsFTP writes anything.
 */
#include "exchange/posto/cls2004FTP.h"

#include "base/SegredoMaquina.h"
#include "crypto/CaixaSegredo.h"
#include "crypto/cls0000Criptar.h"
#include "exchange/FalhaTroca.h"
#include "platform/TextFile.h"
#include "platform/Val.h"

#include <QFile>
#include <QSettings>
#include <cmath>
#include <optional>

using platform::Resultado;

namespace {
// Installation values shared by every station that exchanges these files.
const QString kChaveInterna = QStringLiteral("kvin7");
const QString kChaveExterna = QStringLiteral("kvex3");
constexpr int kDesvio = 1;

// "abc" becomes "03abc" and an empty text "00". The width is a minimum, so 100 characters would
// give a three-digit length that the two-digit reader misplaces; GeraCertificadoFTP refuses such
// texts first.
QString campo(const QString& t) { return QStringLiteral("%1").arg(t.size(), 2, 10, QLatin1Char('0')) + t; }

void troca(QString& s)
{
    // Ten characters give meio 5, so i = 1, 3, 5 swap indexes 0-1, 2-3 and 4-5: the last pair may
    // cross the middle. The pairs never overlap and the length stays, so a second call restores
    // the text.
    const int meio = int(s.size()) / 2;
    for (int i = 1; i <= meio; i += 2) {
        if (i >= s.size()) break;
        std::swap(s[i - 1], s[i]);
    }
}

// Odd positions down and even up when escrever; the reverse when reading. False when a code leaves 0..255.
bool desloca(QString& s, bool escrever)
{
    QByteArray b = platform::TextFile::encode(s);
    // The shift depends on position, so each character must be exactly one byte.
    if (b.size() != s.size()) return false;
    for (int i = 0; i < b.size(); ++i) {
        const bool impar = (i % 2) == 0; // position i + 1
        // Writing turns "AB" (65, 66) into "@C" (64, 67); reading turns it back.
        const int d = (impar == escrever) ? -kDesvio : kDesvio;
        // Without quint8, codes above 127 could come out negative where char is signed, and be
        // refused below.
        const int c = int(quint8(b[i])) + d;
        if (c < 0 || c > 255) return false;
        b[i] = char(c);
    }
    // Assigned only once every byte has passed, so a refusal leaves s as it was.
    s = platform::TextFile::decode(b);
    return true;
}
} // namespace

void cls2004FTP::Iniciar()
{
    FTPServer.clear();
    FTPUser.clear();
    FTPPwd.clear();
    FTPDir.clear();
    aplicacao_.clear();
    FTPPassive = true;
    InternetConnectType = 1;
}

void cls2004FTP::GetSettingsFTP(const QString& aplicacao)
{
    aplicacao_ = aplicacao;
    QSettings s(QSettings::IniFormat, QSettings::UserScope, aplicacao);
    s.beginGroup(QStringLiteral("Settings"));
    // A missing entry reads as "1", so a first run is passive with connection type 1.
    FTPPassive = platform::Val(s.value(QStringLiteral("PASSIVE"), QStringLiteral("1")).toString()) == 1;
    const double c = platform::Val(s.value(QStringLiteral("CONNECT"), QStringLiteral("1")).toString());
    InternetConnectType = qint16(std::nearbyint(c));
}

void cls2004FTP::SaveSettingsFTP()
{
    if (aplicacao_.isEmpty()) return; // nowhere to keep them
    QSettings s(QSettings::IniFormat, QSettings::UserScope, aplicacao_);
    s.beginGroup(QStringLiteral("Settings"));
    s.setValue(QStringLiteral("PASSIVE"), FTPPassive ? QStringLiteral("1") : QStringLiteral("0"));
    s.setValue(QStringLiteral("CONNECT"), QString::number(InternetConnectType));
}

QString cls2004FTP::Registo(const QString& dir, const QString& user, const QString& server, const QString& pwd, bool semTLS)
{
    QString r = campo(dir) + campo(user) + campo(server) + campo(pwd) + campo(semTLS ? QStringLiteral("1") : QStringLiteral("0"))
              + QStringLiteral("010010");
    // The count is taken before this trailer is added. Texts "a", "b", "c", "d" without TLS give
    // 12 + 3 + 6 = 21 characters, so the record ends in "03021" and is 26 long.
    return r + QStringLiteral("03") + QStringLiteral("%1").arg(r.size(), 3, 10, QLatin1Char('0'));
}

QString cls2004FTP::GeraCertificadoFTP()
{
    for (const QString* t : {&FTPDir, &FTPUser, &FTPServer, &FTPPwd})
        if (t->size() > 99) return {};
    QString r = Registo(FTPDir, FTPUser, FTPServer, FTPPwd, SemTLS);
    // Shift first, swap second: the shift goes by position, so the reader has to swap back before
    // it shifts back.
    if (!desloca(r, true)) return {};
    troca(r);
    const auto c = crypto::cls0000Criptar::Encripta(r, kChaveInterna);
    if (!c) return {};
    // The first pass's security code travels in front of its text, under the outer key, for
    // DescodificarFTP to compare.
    const auto e = crypto::cls0000Criptar::Encripta(c->CodigoSeguranca() + c->texto, kChaveExterna);
    return e ? e->texto : QString();
}

Resultado cls2004FTP::DescodificarFTP(const QString& linha)
{
    const Resultado naoAbre = Resultado::recusada(QStringLiteral("Falha a Gerar Certificado"));
    const auto e = crypto::cls0000Criptar::Desencripta(linha, kChaveExterna);
    if (!e) return naoAbre;
    const QString& t = e->texto;
    if (t.size() < 10) return naoAbre;
    // The split relies on a code of exactly ten characters; another length would fail the
    // comparison below.
    const QString esperado = t.left(10);
    const auto c = crypto::cls0000Criptar::Desencripta(t.mid(10), kChaveInterna);
    if (!c || c->CodigoSeguranca() != esperado) return naoAbre;
    QString r = c->texto;
    troca(r);
    if (!desloca(r, false)) return Resultado::recusada(QStringLiteral("Falha ao descodificar o Certificado"));
    return LerCamposCertificado(r);
}

Resultado cls2004FTP::LerCamposCertificado(const QString& registo)
{
    const Resultado invalido = Resultado::recusada(QStringLiteral("Certificado com informação Inválida."));
    const int L = int(registo.size());
    bool ok = false;
    const int n = registo.right(3).toInt(&ok);
    // The last five characters are the "03" and the three-digit count, so the count must equal L -
    // 5: 21 for a record of 26.
    if (L - 5 < 20 || !ok || n != L - 5) return invalido;
    int p = 0;
    QString tls;
    // Same order as Registo writes them; the two null entries step over the closing "010010".
    QString* destinos[] = {&FTPDir, &FTPUser, &FTPServer, &FTPPwd, &tls, nullptr, nullptr};
    for (QString* d : destinos) {
        bool okLen = false;
        const int len = registo.mid(p, 2).toInt(&okLen);
        // "-1" also parses as a number, hence the sign test. The bound keeps a field from running
        // into the trailer. Texts are stored as they are read and SemTLS last, so only a success
        // means the whole object comes from this record.
        if (!okLen || len < 0 || p + 2 + len > L - 5) return invalido;
        if (d) *d = registo.mid(p + 2, len);
        p += 2 + len;
    }
    SemTLS = tls == u"1";
    return {};
}

namespace {
const QString kEscrita = QStringLiteral("Escrita do Certificado:");
Resultado naoCodificavel() { return Resultado::recusada(kEscrita + QStringLiteral("Texto que não pode ser codificado")); }
} // namespace

Resultado cls2004FTP::SaveCertificadoFTP(const QString& caminho)
{
    const auto chave = SegredoMaquina::Chave(true);
    if (const Resultado& f = chave.resultado(); !chave) return Resultado::falha(f.tipo(), kEscrita + f.texto(), f.textoMotor());
    const QString gerada = GeraCertificadoFTP();
    // An empty line from either step, scrambling or sealing, ends in the one refusal below, before
    // the file is touched.
    const QString linha = gerada.isEmpty() ? QString() : crypto::CaixaSegredo::Fecha(*chave, gerada);
    if (linha.isEmpty()) return naoCodificavel();
    // Written whole or not at all.
    if (QString erro; !platform::TextFile::writeLines(caminho, {linha}, false, &erro)) return exchange::falhaDoPar(kEscrita, erro);
    return {};
}

Resultado cls2004FTP::SaveCertificadoSelado(const QString& caminho, const QString& frase)
{
    if (frase.size() < 8) return Resultado::recusada(QStringLiteral("A frase do certificado deve ter pelo menos 8 caracteres."));
    const QString linha = GeraCertificadoFTP();
    const QString selada = linha.isEmpty() ? QString() : crypto::CaixaSegredo::FechaComFrase(frase, linha);
    if (selada.isEmpty()) return naoCodificavel();
    QString erro;
    if (!platform::TextFile::writeLines(caminho, {selada}, false, &erro)) return exchange::falhaDoPar(kEscrita, erro);
    return {};
}

namespace {
std::optional<QString> primeiraLinha(const QString& caminho, QString& erro)
{
    const auto linhas = platform::TextFile::readLines(caminho, &erro, 64 * 1024);
    if (!linhas) return std::nullopt;
    // An empty file counts as a failed read with its own words in erro, so callers need only test
    // the optional.
    if (linhas->isEmpty()) {
        erro = QStringLiteral("Input past end of file");
        return std::nullopt;
    }
    return linhas->first();
}
} // namespace

bool cls2004FTP::Selado(const QString& caminho)
{
    // The read error is dropped: an unreadable file answers false here, and LoadCertificadoFTP
    // then reports the cause.
    QString erro;
    const auto l = primeiraLinha(caminho, erro);
    return l && crypto::CaixaSegredo::MarcadoComFrase(*l);
}

Resultado cls2004FTP::LoadCertificadoFTP(const QString& caminho, const QString& frase, bool converter)
{
    QString erro;
    const auto linha = primeiraLinha(caminho, erro);
    if (!linha) return exchange::falhaDoPar(QStringLiteral("Ler Certificado:"), erro);
    if (crypto::CaixaSegredo::Marcado(*linha)) {
        QString aberta;
        // Asked for with false, unlike on saving: a newly made key could not open a file sealed
        // earlier.
        const auto chave = SegredoMaquina::Chave(false);
        if (!chave || !crypto::CaixaSegredo::Abre(*chave, *linha, aberta))
            return Resultado::recusada(
                QStringLiteral("Este certificado de FTP foi gravado noutro posto (ou o ficheiro foi alterado): grave-o de novo neste posto."));
        return DescodificarFTP(aberta);
    }
    if (!crypto::CaixaSegredo::MarcadoComFrase(*linha)) {
        // Decoding must succeed first, because the rewrite builds its line from the fields just
        // filled. The result of that rewrite becomes the result of the load.
        if (Resultado r = DescodificarFTP(*linha); !r) return r;
        // The older form, under the built-in keys alone: sealed now, once.
        if (converter) return SaveCertificadoFTP(caminho);
        return {};
    }
    QString aberta;
    if (!crypto::CaixaSegredo::AbreComFrase(frase, *linha, aberta))
        return Resultado::recusada(QStringLiteral("A frase não abre este certificado (ou o ficheiro foi alterado)."));
    return DescodificarFTP(aberta);
}
