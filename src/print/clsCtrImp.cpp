/*
 * Holds a printer's control sequences and options, loaded from a text file of KEY=value lines.
 * LoadImpressora first restores the defaults, then cuts the file into lines and passes each to
 * LerLinhaConfiguracao, which removes a comment, converts the value and stores it in a member.
 * SequenciaEscape later gives the stored bytes back by name. A bad list of codes only adds a
 * notice and loading goes on, while a number out of range throws and ends the load.
 */
#include "print/clsCtrImp.h"

#include "base/ExecutaEEspera.h"
#include "base/ValoresPrograma.h"
#include "platform/SafeFile.h"
#include "platform/TextFile.h"
#include "platform/Val.h"
#include "platform/VbError.h"

#include <QDir>
#include <QFile>
#include <cmath>

namespace {

// With the default rounding mode a half goes to the even neighbour: 2.5 gives 2 and 3.5 gives 4.
long inteiro(const QString& v) { return long(std::nearbyint(platform::Val(v))); }
// On only for exactly 1. A key present with 0, 2 or -1 turns its option off.
bool flag(const QString& v) { return platform::Val(v) == 1.0; }
QString numeroTexto(const QString& v) { return QString::number(platform::Val(v), 'g', 15); }

// "ESP1" to "ESP20" exactly; 0 for any other key.
int especialDe(const QString& chave)
{
    // The key is compared with the text built from n, so ESP01, ESP21, ESPP and ESPN give 0.
    for (int n = 1; n <= 20; ++n)
        if (chave == QStringLiteral("ESP%1").arg(n)) return n;
    return 0;
}

// Narrows to 16 bits only after the range check: 40000 throws an overflow, which LoadImpressora
// catches, instead of wrapping to a negative value.
short curto(const QString& v)
{
    const long n = inteiro(v);
    if (n < -32768 || n > 32767) throw platform::VbError::overflow();
    return short(n);
}

} // namespace

clsCtrImp::clsCtrImp() { RepoeValoresDefeito(); }

// Every load begins here, so a key missing from the new file gets its default and not the previous
// printer's value. pasta_ is left alone because the default Printer path is built from it.
void clsCtrImp::RepoeValoresDefeito()
{
    Reset = QByteArray("\x1b\x40");
    Normal = QByteArray("\x12");
    Sublinhado.clear();
    SublinhadoEnd.clear();
    Condensado = QByteArray("\x0f");
    FimCondensado = QByteArray("\x12");
    Large.clear();
    LargeEnd.clear();
    SaltoPagina = QByteArray("\x0c");
    Topo = QStringLiteral("0");
    FINAL.clear();
    LinhaJunta.clear();
    LinhaNormal.clear();
    Printer = QDir(pasta_.isEmpty() ? DV2004RotinasBase::PastaPrograma() : pasta_).absoluteFilePath(QStringLiteral("printer.txt"));
    MargemEsq.clear();
    Comando.clear();
    ContaLinhas = Resumo = CancelMsg = false;
    for (auto& e : especial_) e.clear();
    CRLF = QByteArray("\x0a\x0d");
    Gaveta.clear();
    GavetaExterna = false;
    SemLinhas = false;
    // Starts on, as DescEspLinha does, so a definition has to name the key with a value other than
    // 1 to turn it off.
    ResetOFF = true;
    CtrImpOFF = MsgBegin = CRLFOFF = false;
    DescEspLinha = true;
    GUIAOFF = false;
    Bold.clear();
    DuplaAltura.clear();
    Corte.clear();
    LogoON = false;
    LogoPrinter.clear();
    LogoFile.clear();
    PausaSegundos = 0;
    PausaMensagem = PausaLastPage = false;
    ModeloQR = 1;
    ECLevel = 1;
    PrinterDestino.clear();
}

QByteArray clsCtrImp::Especial(int i) const
{
    // Slot 0 is accepted here, though the configuration keys and SequenciaEscape reach only 1 to
    // 20.
    if (i < 0 || i > 20) throw platform::VbError(9, QStringLiteral("Subscript out of range"));
    return especial_[size_t(i)];
}

void clsCtrImp::setEspecial(int i, const QByteArray& v)
{
    if (i < 0 || i > 20) throw platform::VbError(9, QStringLiteral("Subscript out of range"));
    especial_[size_t(i)] = v;
}

QString clsCtrImp::RetiraComentario(const QString& linha)
{
    const int a = linha.indexOf(QLatin1String("/*"));
    const int b = linha.indexOf(QLatin1String("*/"), 1);
    if (a < 0 || b < 0 || b <= a) return linha;
    const QString comentario = linha.mid(a, b + 2 - a);
    QString r = linha;
    // Works by text and not by position: an identical comment later in the line goes too, a
    // different one stays.
    r.replace(comentario, QString(), Qt::CaseSensitive);
    return r;
}

platform::ResultadoDe<QByteArray> clsCtrImp::ConverteCodigos(const QString& valor)
{
    QByteArray r;
    // Each code takes three characters and the fourth is a separator that is skipped unread:
    // "027,064" gives the bytes 27 and 64. Codes must therefore be padded to three digits. An
    // empty value gives no bytes, which clears the sequence.
    for (int i = 0; i < valor.size(); i += 4) {
        const QString codigo = valor.mid(i, 3);
        const long n = inteiro(codigo);
        // One code above 255 refuses the whole list, and the bytes gathered before it are dropped.
        if (n > 255) return platform::Resultado::recusada(QStringLiteral("Linha de configuração da impressora INVÁLIDA."));
        if (n < 0) r = codigo.trimmed().toLatin1();
        else r.append(char(n));
    }
    return r;
}

// Keys match in any case but are not trimmed, so a blank before "=" makes the key unknown. Unknown
// keys and lines without "=" are passed over silently. When a key is repeated the later line wins.
void clsCtrImp::LerLinhaConfiguracao(const QString& original, impressao::Avisos& avisos)
{
    const QString linha = RetiraComentario(original);
    // Split at the first "=", so a command such as CMD=a=b keeps "a=b" as its value.
    const int igual = linha.indexOf(u'=');
    if (igual < 0) return;
    const QString chave = linha.left(igual).toUpper();
    const QString valor = linha.mid(igual + 1);
    auto bytes = [&](QByteArray& alvo) {
        const platform::ResultadoDe<QByteArray> codigos = ConverteCodigos(valor);
        // A refused list does not leave the earlier value in place: the member takes the text ERRO
        // and the reason goes to the notices.
        alvo = codigos ? codigos.valor() : QByteArray("ERRO");
        if (!codigos) avisos.append(impressao::Aviso::mensagem(codigos.resultado().texto(), QStringLiteral("Configurar impressora")));
    };
    if (chave == u"RESET") bytes(Reset);
    else if (chave == u"NORMAL") bytes(Normal);
    else if (chave == u"SUBLINHADO") bytes(Sublinhado);
    else if (chave == u"FIMSUBL") bytes(SublinhadoEnd);
    else if (chave == u"COND") bytes(Condensado);
    else if (chave == u"FIMCOND") bytes(FimCondensado);
    else if (chave == u"LARGO") bytes(Large);
    else if (chave == u"FIMLARGO") bytes(LargeEnd);
    else if (chave == u"SALTO") bytes(SaltoPagina);
    else if (chave == u"TOPO") Topo = numeroTexto(valor);
    else if (chave == u"FINAL") FINAL = numeroTexto(valor);
    else if (chave == u"ESPP") bytes(LinhaJunta);
    else if (chave == u"ESPN") bytes(LinhaNormal);
    else if (chave == u"PRINTER") Printer = valor;
    else if (chave == u"ESQ") {
        // The value is a count of blanks: ESQ=5 gives a margin of five. A negative count throws
        // and so stops the load at this line.
        const long n = inteiro(valor);
        if (n < 0) throw platform::VbError::invalidArgument();
        MargemEsq = QString(int(n), u' ');
    } else if (chave == u"CMD") Comando = valor.trimmed();
    else if (chave == u"LINHAS") ContaLinhas = flag(valor);
    else if (chave == u"RESUMO") Resumo = flag(valor);
    else if (chave == u"CANCELMSG") CancelMsg = flag(valor);
    else if (const int n = especialDe(chave); n > 0) bytes(especial_[size_t(n)]);
    else if (chave == u"CRLF" || chave == u"LFCR") bytes(CRLF);
    else if (chave == u"GAVETA") {
        // After "#" the rest is kept as text in UTF-8 and not converted as codes. GavetaExterna
        // tells the two forms apart, so both branches must set it.
        if (valor.startsWith(u'#')) {
            Gaveta = valor.mid(1).toUtf8();
            GavetaExterna = true;
        } else {
            GavetaExterna = false;
            bytes(Gaveta);
        }
    } else if (chave == u"LINOFF") SemLinhas = flag(valor);
    else if (chave == u"RESETOFF") ResetOFF = flag(valor);
    else if (chave == u"CONTROLOOFF") CtrImpOFF = flag(valor);
    else if (chave == u"BEGIN") MsgBegin = flag(valor);
    else if (chave == u"CRLFOFF") CRLFOFF = flag(valor);
    else if (chave == u"DESPECIAL") DescEspLinha = flag(valor);
    else if (chave == u"GUIAOFF") GUIAOFF = flag(valor);
    else if (chave == u"BOLD") bytes(Bold);
    else if (chave == u"DALTURA") bytes(DuplaAltura);
    else if (chave == u"CORTE") bytes(Corte);
    else if (chave == u"LOGOON") LogoON = flag(valor);
    else if (chave == u"LOGOP") bytes(LogoPrinter);
    else if (chave == u"LOGOF") LogoFile = valor.trimmed();
    else if (chave == u"STOP") PausaSegundos = curto(valor);
    else if (chave == u"STOPMSG") PausaMensagem = flag(valor);
    else if (chave == u"STOPLP") PausaLastPage = flag(valor);
    else if (chave == u"MODELQR") ModeloQR = curto(valor);
    else if (chave == u"ECLEVEL") ECLevel = curto(valor);
}

namespace {

// Takes carga by value and hands it back, so notices collected before the failure are kept and the
// error comes after them.
CargaImpressora semConfiguracoes(CargaImpressora carga, platform::Falha tipo, long numero, const QString& motor)
{
    const QString texto = QStringLiteral("Impressora sem configurações.");
    carga.resultado = platform::Resultado::falha(tipo, texto, motor);
    carga.avisos.append(impressao::Aviso::erro(texto, motor, numero));
    return carga;
}

} // namespace

CargaImpressora clsCtrImp::LoadImpressora(const QString& nome)
{
    // Done before the file is read, so when reading fails the object holds the defaults and
    // nothing of the printer loaded earlier.
    RepoeValoresDefeito();
    const QString pasta = pasta_.isEmpty() ? DV2004RotinasBase::PastaPrograma() : pasta_;
    const QString ficheiro = QDir(pasta).absoluteFilePath(nome + QStringLiteral(".txt"));
    CargaImpressora carga;
    // A printer definition is a short settings file: nothing else is read.
    QString erro;
    const std::optional<QByteArray> bytes = platform::readFile(ficheiro, platform::limits::settings, &erro);
    if (!bytes) return semConfiguracoes(std::move(carga), platform::Falha::Motor, 53, erro);
    const QString texto = platform::TextFile::decode(*bytes);
    try {
        // A line ends at CR LF or at a lone CR; a bare LF belongs to the line.
        QString linha;
        for (int i = 0; i < texto.size(); ++i) {
            if (texto[i] == u'\r') {
                LerLinhaConfiguracao(linha, carga.avisos);
                linha.clear();
                // Steps over the LF of a CR LF pair, which would otherwise become the first
                // character of the next key and make it unknown.
                if (i + 1 < texto.size() && texto[i + 1] == u'\n') ++i;
            } else {
                linha.append(texto[i]);
            }
        }
        // The last line may end without a CR; without this its setting would be lost.
        if (!linha.isEmpty()) LerLinhaConfiguracao(linha, carga.avisos);
    } catch (const platform::VbError& e) {
        // The lines before the one that did not fit stay loaded, as they always did.
        return semConfiguracoes(std::move(carga), platform::Falha::Recusada, e.number(), e.description());
    }
    // Reached also when some code lists were refused: those show only in carga.avisos, not as a
    // failure in carga.resultado.
    return carga;
}

QByteArray clsCtrImp::SequenciaEscape(const QString& nome) const
{
    // ESPP is a sequence of its own and is kept out of the numbered ones. The number is read by
    // value here, so ESP05 finds slot 5, although the configuration key must be written ESP5.
    // Outside 1 to 20 the answer is empty.
    if (nome != QLatin1String("ESPP") && nome.left(3).toUpper() == QLatin1String("ESP")) {
        const long n = inteiro(nome.mid(3));
        return n >= 1 && n <= 20 ? especial_[size_t(n)] : QByteArray();
    }
    // The other names match in any case and with blanks around them. An unknown name gives empty
    // bytes, the same as a sequence left unset, so a caller cannot tell the two apart.
    const QString n = nome.trimmed().toUpper();
    if (n == u"RESET") return Reset;
    if (n == u"NORMAL") return Normal;
    if (n == u"SUBLINHADO") return Sublinhado;
    if (n == u"FIMSUBL") return SublinhadoEnd;
    if (n == u"COND") return Condensado;
    if (n == u"FIMCOND") return FimCondensado;
    if (n == u"LARGO") return Large;
    if (n == u"FIMLARGO") return LargeEnd;
    if (n == u"SALTO") return SaltoPagina;
    if (n == u"ESPP") return LinhaJunta;
    if (n == u"CRLF" || n == u"LFCR") return CRLF;
    // Gives the stored bytes in either form; whether they are printer codes or the text after "#"
    // is known only from GavetaExterna.
    if (n == u"GAVETA") return Gaveta;
    if (n == u"CORTE") return Corte;
    if (n == u"DALTURA") return DuplaAltura;
    if (n == u"BOLD") return Bold;
    return {};
}
