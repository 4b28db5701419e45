/*
 * Converts RTF to a QTextDocument and back. Reading has two stages: RtfLeitor walks the bytes
 * token by token into a list of paragraphs and tables, then rtfConstroi builds the document from
 * that list, so malformed input is refused before anything is inserted. Group state is saved and
 * restored with the braces, and text bytes wait in a buffer until something could change their
 * meaning. Writing goes the other way: RtfEscritor produces the body first, collecting fonts and
 * colours as it meets them, and then puts the header tables in front.
 */
#include "print/report/LeitorRtf.h"
#include "print/report/Pagina.h"

#include <QBrush>
#include <QBuffer>
#include <QPixmap>
#include <QColor>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QUrl>
#include <QStringDecoder>
#include <QTextBlock>
#include <QTextFrame>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextTable>

#include <map>

namespace report {
namespace {

// Checked against the file's size before it is read and again against the bytes in hand.
constexpr qsizetype kRtfTamanhoMax = 32 * 1024 * 1024;
// Counts saved group states: the brace that would open group 201 is refused.
constexpr int kRtfProfundidadeMax = 200;
constexpr int kRtfCelulasMax = 256;
constexpr int kRtfPalavraMax = 32;
// A template holds a few hundred; the bound keeps a hostile file from building millions of blocks.
constexpr int kRtfBlocosMax = 100000;

// The reason a document cannot be read; thrown inside the reader only, caught by LerRtfTexto.
struct RtfFalha {
    QString motivo;
};

// Windows-1252 from 0x80 to 0x9F; the five holes keep their C1 code, as Windows does.
constexpr char16_t kRtfCp1252[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,
    0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

// Bytes outside 0x80..0x9F have the same number in Unicode, so they pass straight through: 0xE9
// becomes U+00E9, while 0x80 goes through the table and becomes U+20AC.
QString rtfDeCp1252(const QByteArray& b)
{
    QString s;
    s.reserve(b.size());
    for (char c : b) {
        const auto u = static_cast<unsigned char>(c);
        s.append(u >= 0x80 && u < 0xA0 ? QChar(kRtfCp1252[u - 0x80]) : QChar(u));
    }
    return s;
}

// The code page a font's \fcharset stands for; 0 when the document's own applies.
int rtfCpDoCharset(int charset)
{
    switch (charset) {
    case 77: return 10000;
    case 128: return 932;
    case 129: return 949;
    case 134: return 936;
    case 136: return 950;
    case 161: return 1253;
    case 162: return 1254;
    case 163: return 1258;
    case 177: return 1255;
    case 178: return 1256;
    case 186: return 1257;
    case 204: return 1251;
    case 222: return 874;
    case 238: return 1250;
    default: return 0;  // 0 ANSI, 1 default, 2 symbol and the rest: the document's code page
    }
}

// Text in the code pages RTF names. Windows-1252 is built in; the others go through Qt's
// codecs, and one Qt cannot decode falls back to Windows-1252 (Latin text stays right).
class RtfCodigos {
public:
    // Decodes one run of bytes, keeping a decoder per code page so it is created once. An invalid
    // decoder is kept too, so an unsupported page is not looked up again for the next run.
    QString decode(int cp, const QByteArray& b)
    {
        if (cp == 1252 || cp <= 0)
            return rtfDeCp1252(b);
        auto it = decoders_.find(cp);
        if (it == decoders_.end())
            it = decoders_.emplace(cp, QStringDecoder(nome(cp).constData())).first;
        if (!it->second.isValid())
            return rtfDeCp1252(b);
        // Clears what an earlier run may have left half read, so a truncated double-byte character
        // does not swallow the first byte of this run.
        it->second.resetState();
        return it->second.decode(b);
    }

private:
    static QByteArray nome(int cp)
    {
        switch (cp) {
        case 437: return "IBM437";
        case 850: return "IBM850";
        case 10000: return "macintosh";
        case 932: return "Shift_JIS";
        case 936: return "GBK";
        case 949: return "EUC-KR";
        case 950: return "Big5";
        case 65001: return "UTF-8";
        default: break;
        }
        // The remaining pages follow one naming pattern: 1250 becomes "windows-1250".
        return "windows-" + QByteArray::number(cp);
    }
    std::map<int, QStringDecoder> decoders_;
};

// Character and paragraph properties as RTF keeps them: saved at "{", restored at "}".
struct RtfCar {
    int fonte = -1;  // -1: \deff
    // Half-points, as \fs counts them: 24 is 12 pt.
    int meioPontos = 24;
    bool negrito = false, italico = false, sublinhado = false, riscado = false, oculto = false;
    int cor = -1, fundo = -1;
    QTextCharFormat::VerticalAlignment vertical = QTextCharFormat::AlignNormal;
};

// Margins and spacing stay in twips here; formatoBloco converts them to points when the paragraph
// ends.
struct RtfPar {
    Qt::Alignment alinhamento = Qt::AlignLeft;
    int li = 0, ri = 0, fi = 0, sb = 0, sa = 0;  // twips
    QList<QTextOption::Tab> tabs;
    QTextOption::TabType proximoTab = QTextOption::LeftTab;
    int sl = 0;  // \sl: 0 single; with \slmult1 in 240ths of a line, otherwise twips (negative: exactly)
    bool slMult = false;
    bool quebraAntes = false;  // \pagebb
    bool tabela = false;
};

// Where the text of the current group goes: into the document, nowhere, or into the font table,
// colour table or picture being read.
enum class RtfDestino { Texto, Ignora, Fontes, Cores, Imagem };

// Copied whole at an opening brace, so an inner group inherits its parent's formats and
// destination, and its own changes vanish when it closes.
struct RtfEstado {
    RtfCar c;
    RtfPar p;
    int uc = 1;
    RtfDestino destino = RtfDestino::Texto;
};

// What was read, built into the document only once all of it has been read.
struct RtfTrecho {
    QString texto;
    QTextCharFormat formato;
};
// marca is the format of the paragraph mark itself, which gives an empty paragraph its font and
// size.
struct RtfParagrafo {
    QTextBlockFormat bloco;
    QTextCharFormat marca;
    QList<RtfTrecho> trechos;
};
struct RtfCelula {
    QList<RtfParagrafo> paragrafos;
};
// A cell's definition before its \cellx: \clmgf/\clvmgf start a merged range, \clmrg/\clvmrg
// continue it; \clcbpat shades it.
struct RtfDefCelula {
    bool h = false, hSegue = false, v = false, vSegue = false;
    QColor fundo;
};
// The number of cells and the number of limits may differ, as they come from different words
// (\cell and \cellx); whoever uses a row must check both sizes.
struct RtfLinha {
    QList<RtfCelula> celulas;
    QList<int> limites;  // \cellx, twips
    QList<RtfDefCelula> juncoes;
    int esquerda = 0;  // \trleft, twips
    bool bordas = false;
    int espaco = 108;  // \trgaph, twips
};
struct RtfTabela {
    QList<RtfLinha> linhas;
};
// Either a table or a paragraph: eTabela says which of the two members holds the content, and the
// other stays empty.
struct RtfItem {
    bool eTabela = false;
    RtfParagrafo paragrafo;
    RtfTabela tabela;
};

// Names groups whose content is not body text. It is consulted just for the first word of a group,
// so the same word further on does not hide anything.
bool rtfDestinoIgnorado(QByteArrayView w)
{
    static const QList<QByteArrayView> lista = {
        "stylesheet", "info", "header", "headerl", "headerr", "headerf", "footer", "footerl", "footerr",
        "footerf", "footnote", "annotation", "fldinst", "object", "objdata", "datafield", "xe", "tc", "txe", "rxe",
        "revtbl", "filetbl", "listtable", "listoverridetable", "pgdsctbl", "themedata", "colorschememapping",
        "latentstyles", "datastore", "generator", "rsidtbl", "xmlnstbl", "userprops", "docvar", "template",
        "nonshppict", "mmathPr", "author", "title", "subject", "operator", "keywords", "comment", "doccomm",
        "bkmkstart", "bkmkend", "atnid", "atnauthor", "atnref", "pn", "pntxta", "pntxtb", "ftnsep", "ftnsepc",
        "aftnsep", "aftnsepc", "shpinst", "sp", "sn", "sv", "defchp", "defpap"};
    return lista.contains(w);
}

// A single-use reader: le consumes the bytes and returns the items, and imagens then gives the
// pictures those items refer to by name. Problems in the input are thrown as RtfFalha.
class RtfLeitor {
public:
    explicit RtfLeitor(const QByteArray& s) : s_(s) {}

    const QList<QPair<QString, QImage>>& imagens() const { return imagens_; }

    // Accepts a UTF-8 mark and blank space before the opening group, then runs passo until that
    // group closes. Running out of bytes first is an error that reports how many groups are still
    // open.
    QList<RtfItem> le()
    {
        qsizetype inicio = 0;
        if (s_.startsWith("\xEF\xBB\xBF"))
            inicio = 3;
        while (inicio < s_.size() && (s_[inicio] == ' ' || s_[inicio] == '\r' || s_[inicio] == '\n' || s_[inicio] == '\t'))
            ++inicio;
        if (s_.mid(inicio, 5) != "{\\rtf")
            throw RtfFalha{QStringLiteral("não é um documento RTF (não começa por {\\rtf)")};
        i_ = inicio;
        bool fechado = false;
        while (i_ < s_.size() && !fechado)
            fechado = passo();
        if (!fechado) {
            const int abertos = int(pilha_.size());
            throw RtfFalha{QStringLiteral("acaba antes de fechar %1 %2: está incompleto")
                               .arg(abertos)
                               .arg(abertos == 1 ? QStringLiteral("grupo") : QStringLiteral("grupos"))};
        }
        // After the outer group just blanks and NUL bytes may follow; a further brace or any other
        // text is refused with its position, counted from 1.
        for (; i_ < s_.size(); ++i_) {
            const char c = s_[i_];
            if (c == '}')
                throw RtfFalha{QStringLiteral("tem uma chaveta '}' a mais no byte %1").arg(i_ + 1)};
            if (c != ' ' && c != '\r' && c != '\n' && c != '\t' && c != '\0')
                throw RtfFalha{QStringLiteral("tem texto depois do fim do documento, no byte %1").arg(i_ + 1)};
        }
        return itens_;
    }

private:
    // One token; true once the outer group has closed.
    bool passo()
    {
        const char c = s_[i_];
        if (c == '{' || c == '}') {
            saltar_ = 0;
            // The waiting bytes belong to the state before the brace. They must be decoded before
            // e_ is saved or replaced, or they would get the wrong font, code page or destination.
            despeja();
            ++i_;
            if (c == '{') {
                if (pilha_.size() >= kRtfProfundidadeMax)
                    throw RtfFalha{QStringLiteral("tem mais de %1 grupos encaixados (byte %2)").arg(kRtfProfundidadeMax).arg(i_)};
                pilha_.append(e_);
                grupoNovo_ = true;
                asterisco_ = false;
                return false;
            }
            if (pilha_.isEmpty())
                throw RtfFalha{QStringLiteral("tem uma chaveta '}' a mais no byte %1").arg(i_)};
            // One saved state left means this brace closes the document. The last paragraph is
            // finished now, while e_ still holds the formats it was written with.
            if (pilha_.size() == 1)
                fimDoDocumento();
            // True just for the brace that leaves the picture; groups nested inside \pict inherit
            // Imagem and close like any other. The outer state is restored first because fimImagem
            // checks the destination and takes the character format of the surrounding text.
            if (e_.destino == RtfDestino::Imagem && pilha_.last().destino != RtfDestino::Imagem) {
                e_ = pilha_.takeLast();
                fimImagem();
                grupoNovo_ = asterisco_ = false;
                return pilha_.isEmpty();
            }
            e_ = pilha_.takeLast();
            grupoNovo_ = asterisco_ = false;
            return pilha_.isEmpty();
        }
        // Raw line breaks are layout of the file, not text. The group flags stay as they are, so a
        // destination word on the line after "{" still counts as the first of its group.
        if (c == '\r' || c == '\n' || c == '\0') {
            ++i_;
            return false;
        }
        if (c != '\\') {
            ++i_;
            grupoNovo_ = asterisco_ = false;
            if (saltar_ > 0) {
                --saltar_;
                return false;
            }
            // A raw tab byte is treated as the word \tab, after the text before it.
            if (c == '\t') {
                despeja();
                palavra("tab", false, 0);
            }
            else
                pendente_.append(c);
            return false;
        }
        // A control word, a control symbol or a \'hh.
        ++i_;
        if (i_ >= s_.size())
            throw RtfFalha{QStringLiteral("acaba a meio de uma palavra de controlo")};
        const char d = s_[i_];
        if (d == '\'') {
            // Both digits must lie inside the data before they are read.
            if (i_ + 2 >= s_.size())
                throw RtfFalha{QStringLiteral("acaba a meio de um código \\'hh")};
            bool ok = false;
            // The conversion alone would tolerate a sign such as "+5", so both characters are also
            // checked to be hex digits.
            const int byte = s_.mid(i_ + 1, 2).toInt(&ok, 16);
            if (!ok || !isHex(s_[i_ + 1]) || !isHex(s_[i_ + 2]))
                throw RtfFalha{QStringLiteral("tem um código \\'%1 inválido no byte %2")
                                   .arg(QString::fromLatin1(s_.mid(i_ + 1, 2)))
                                   .arg(i_)};
            i_ += 3;
            grupoNovo_ = asterisco_ = false;
            // The whole \'hh counts as one replacement character.
            if (saltar_ > 0)
                --saltar_;
            else
                pendente_.append(char(byte));
            return false;
        }
        if (!isLetra(d)) {
            ++i_;
            // Returns before the flags are cleared, so the word after \* still sees that it comes
            // first in its group and that it was marked.
            if (d == '*') {
                asterisco_ = true;
                return false;
            }
            grupoNovo_ = asterisco_ = false;
            if (saltar_ > 0) {
                --saltar_;
                return false;
            }
            simbolo(d);
            return false;
        }
        const qsizetype ini = i_;
        while (i_ < s_.size() && isLetra(s_[i_]))
            ++i_;
        // The letters have already been passed over; the check stops an overlong run before it is
        // looked up as a word.
        if (i_ - ini > kRtfPalavraMax)
            throw RtfFalha{QStringLiteral("tem uma palavra de controlo demasiado longa no byte %1").arg(ini)};
        const QByteArrayView w(s_.constData() + ini, i_ - ini);
        bool temParam = false;
        qint64 param = 0;
        // Reads an optional signed number: \li-360 gives -360. A minus with no digit after it is
        // consumed and leaves the word without a parameter.
        if (i_ < s_.size() && (s_[i_] == '-' || isDigito(s_[i_]))) {
            const bool negativo = s_[i_] == '-';
            if (negativo)
                ++i_;
            const qsizetype ini2 = i_;
            while (i_ < s_.size() && isDigito(s_[i_])) {
                // Ten digits at most, so the sum fits easily in 64 bits before it is narrowed
                // below.
                if (i_ - ini2 >= 10)
                    throw RtfFalha{QStringLiteral("tem um número demasiado longo no byte %1").arg(ini2)};
                param = param * 10 + (s_[i_] - '0');
                ++i_;
            }
            temParam = i_ > ini2;
            if (negativo)
                param = -param;
        }
        // One space after a control word is its delimiter and not text: in "\b  x" the first space
        // disappears and the second is printed.
        if (i_ < s_.size() && s_[i_] == ' ')
            ++i_;
        // Larger numbers are brought to the nearest limit; the limits are symmetrical, so p can be
        // negated without overflow.
        const int p = int(qBound(qint64(-2147483647), param, qint64(2147483647)));
        // Handled ahead of the skipping below, because the data must be stepped over by its length
        // in any case; reading it as tokens would take its bytes for braces and words.
        if (w == "bin") {
            // Binary data: skipped whole, it may hold braces.
            if (p < 0 || p > s_.size() - i_)
                throw RtfFalha{QStringLiteral("tem dados \\bin que passam do fim do documento")};
            if (e_.destino == RtfDestino::Imagem && saltar_ == 0)
                imagem_.binario += s_.mid(i_, p);
            i_ += p;
            grupoNovo_ = asterisco_ = false;
            return false;
        }
        // A control word inside the replacement text counts as one character and has no effect.
        if (saltar_ > 0) {
            --saltar_;
            grupoNovo_ = asterisco_ = false;
            return false;
        }
        // The word may change the font, the format or the destination, so the text before it is
        // settled first.
        despeja();
        palavra(w, temParam, p);
        return false;
    }

    // A length in twips within what a page can hold (22 inches either way), whatever a file says.
    static int comprimento(int twips) { return qBound(-31680, twips, 31680); }

    static bool isLetra(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
    static bool isDigito(char c) { return c >= '0' && c <= '9'; }
    static bool isHex(char c) { return isDigito(c) || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F'); }

    // Handles a backslash followed by a character that is not a letter.
    void simbolo(char d)
    {
        // An escaped backslash or brace is ordinary text and joins the waiting bytes, so the run
        // is not split; the other symbols need what precedes them written first.
        if (d != '\\' && d != '{' && d != '}')
            despeja();
        switch (d) {
        case '\\':
        case '{':
        case '}':
            pendente_.append(d);
            break;
        // No-break space.
        case '~':
            texto(QString(QChar(0x00A0)));
            break;
        // Non-breaking hyphen.
        case '_':
            texto(QString(QChar(0x2011)));
            break;
        // A backslash at the end of a line means the same as \par.
        case '\r':
        case '\n':
            despeja();
            palavra("par", false, 0);
            break;
        default:  // \- optional hyphen, \| \: and the rest: nothing to show
            break;
        }
    }

    // Inside the font table, the font being defined decides how its own name is decoded; elsewhere
    // it is the current font, or the default one when none was chosen. A font without a code page
    // uses the document's: with \fcharset238 the text is read as 1250.
    int cpAtual() const
    {
        const int f = e_.destino == RtfDestino::Fontes ? fonteAtual_ : e_.c.fonte < 0 ? fonteDef_ : e_.c.fonte;
        const int cp = fonteCp_.value(f, 0);
        return cp ? cp : cpDoc_;
    }

    // Decodes the waiting bytes as one run, since a double-byte character may arrive as two
    // separate \'hh codes. It reads font and destination from e_, so it must run before either
    // changes.
    void despeja()
    {
        if (pendente_.isEmpty())
            return;
        const QByteArray b = pendente_;
        pendente_.clear();
        if (e_.destino == RtfDestino::Ignora)
            return;
        // Picture data is kept as the hex characters that were read; fimImagem converts it at the
        // end of the group.
        if (e_.destino == RtfDestino::Imagem) {
            imagem_.hex += b;
            return;
        }
        texto(codigos_.decode(cpAtual(), b));
    }

    // Delivers decoded text to the current destination. The font and colour tables are parsed here
    // as well, because their entries end with a semicolon, which arrives as plain text.
    void texto(const QString& t)
    {
        switch (e_.destino) {
        case RtfDestino::Ignora:
        case RtfDestino::Imagem:
            return;
        case RtfDestino::Fontes:
            for (QChar ch : t) {
                if (ch == u';') {
                    // The first name given to a font number stands; a later entry with the same
                    // number is ignored.
                    if (fonteAtual_ >= 0 && !fontes_.contains(fonteAtual_))
                        fontes_.insert(fonteAtual_, nomeFonte_.trimmed());
                    nomeFonte_.clear();
                } else {
                    nomeFonte_.append(ch);
                }
            }
            return;
        case RtfDestino::Cores:
            for (QChar ch : t) {
                if (ch == u';') {
                    // Each semicolon closes an entry, so the position in cores_ is the number \cf
                    // uses. In "{\colortbl;\red255;}" the empty first entry becomes an invalid
                    // colour at index 0, meaning automatic, and red gets index 1.
                    cores_.append(corDefinida_ ? QColor(vermelho_, verde_, azul_) : QColor());
                    vermelho_ = verde_ = azul_ = 0;
                    corDefinida_ = false;
                }
            }
            return;
        case RtfDestino::Texto:
            break;
        }
        // Hidden text is dropped at this point and does not reach the paragraph.
        if (t.isEmpty() || e_.c.oculto)
            return;
        const QTextCharFormat f = formatoCar(e_.c);
        // Text with an unchanged format extends the last run, so needless formatting words do not
        // break a paragraph into many pieces.
        if (!paragrafo_.trechos.isEmpty() && paragrafo_.trechos.last().formato == f)
            paragrafo_.trechos.last().texto += t;
        else
            paragrafo_.trechos.append({t, f});
    }

    // Resolves font and colour numbers through the tables as read so far. An unknown font falls
    // back to the default one, and a colour that is out of range or automatic is left unset.
    QTextCharFormat formatoCar(const RtfCar& c) const
    {
        QTextCharFormat f;
        QString familia = fontes_.value(c.fonte < 0 ? fonteDef_ : c.fonte);
        if (familia.isEmpty())
            familia = fontes_.value(fonteDef_);
        if (!familia.isEmpty()) {
            f.setFontFamilies(QStringList{familia});
            notaFonteSubstituta(QFont(familia));
        }
        // Half-points to points: 21 gives 10.5.
        f.setFontPointSize(c.meioPontos / 2.0);
        if (c.negrito)
            f.setFontWeight(QFont::Bold);
        if (c.italico)
            f.setFontItalic(true);
        if (c.sublinhado)
            f.setFontUnderline(true);
        if (c.riscado)
            f.setFontStrikeOut(true);
        if (c.cor >= 0 && c.cor < cores_.size() && cores_[c.cor].isValid())
            f.setForeground(QBrush(cores_[c.cor]));
        if (c.fundo >= 0 && c.fundo < cores_.size() && cores_[c.fundo].isValid())
            f.setBackground(QBrush(cores_[c.fundo]));
        if (c.vertical != QTextCharFormat::AlignNormal)
            f.setVerticalAlignment(c.vertical);
        return f;
    }

    // Converts twips to points by dividing by 20 (\li720 gives 36 pt) and leaves properties with
    // value zero unset.
    static QTextBlockFormat formatoBloco(const RtfPar& p)
    {
        QTextBlockFormat b;
        b.setAlignment(p.alinhamento);
        if (p.li)
            b.setLeftMargin(p.li / 20.0);
        if (p.ri)
            b.setRightMargin(p.ri / 20.0);
        if (p.fi)
            b.setTextIndent(p.fi / 20.0);
        if (p.sb)
            b.setTopMargin(p.sb / 20.0);
        if (p.sa)
            b.setBottomMargin(p.sa / 20.0);
        if (!p.tabs.isEmpty())
            b.setTabPositions(p.tabs);
        // Three meanings of \sl: 360 with \slmult1 is 150 per cent, -240 is exactly 12 pt, and 240
        // without \slmult1 is at least 12 pt.
        if (p.sl != 0) {
            if (p.slMult && p.sl > 0)
                b.setLineHeight(p.sl * 100.0 / 240.0, QTextBlockFormat::ProportionalHeight);
            else if (p.sl < 0)
                b.setLineHeight(-p.sl / 20.0, QTextBlockFormat::FixedHeight);
            else
                b.setLineHeight(p.sl / 20.0, QTextBlockFormat::MinimumHeight);
        }
        if (p.quebraAntes)
            b.setPageBreakPolicy(QTextFormat::PageBreak_AlwaysBefore);
        return b;
    }

    // Carries out one control word according to the current destination. Words that open a
    // destination are recognised just at the start of a group; the tables and the picture then
    // handle their own words and return, so document formatting is reached in body text alone.
    void palavra(QByteArrayView w, bool temParam, int p)
    {
        // Both flags describe this word alone, so they are taken and cleared before any of the
        // returns below.
        const bool novo = grupoNovo_;
        const bool ast = asterisco_;
        grupoNovo_ = asterisco_ = false;
        // Inner groups inherit Ignora, so everything nested in a skipped group is skipped as well.
        if (e_.destino == RtfDestino::Ignora)
            return;
        // Known destinations are tested before the \* rule, which is why a group starting
        // {\*\shppict is still read while an unfamiliar \* group is skipped.
        if (novo) {
            if (w == "fonttbl") {
                e_.destino = RtfDestino::Fontes;
                return;
            }
            if (w == "colortbl") {
                e_.destino = RtfDestino::Cores;
                // A new table replaces the earlier one, so its numbering starts again at 0.
                cores_.clear();
                return;
            }
            if (w == "shppict")
                return;  // the picture as Word 97 and later write it; \nonshppict is its old copy
            if (w == "pict") {
                e_.destino = RtfDestino::Imagem;
                imagem_ = {};
                return;
            }
            if (ast || rtfDestinoIgnorado(w)) {
                e_.destino = RtfDestino::Ignora;
                return;
            }
        }
        // A switch without a parameter is on: \b and \b1 turn bold on, \b0 turns it off.
        const bool liga = !temParam || p != 0;
        if (e_.destino == RtfDestino::Imagem) {
            // A format that is not shown clears tipo, and fimImagem leaves out a picture without
            // one.
            if (w == "pngblip") imagem_.tipo = "PNG";
            else if (w == "jpegblip") imagem_.tipo = "JPEG";
            else if (w == "wmetafile" || w == "emfblip" || w == "macpict" || w == "dibitmap" || w == "wbitmap") imagem_.tipo.clear();
            else if (w == "picwgoal") imagem_.wGoal = comprimento(p);
            else if (w == "pichgoal") imagem_.hGoal = comprimento(p);
            else if (w == "picscalex") imagem_.escalaX = qBound(1, p, 1000);
            else if (w == "picscaley") imagem_.escalaY = qBound(1, p, 1000);
            return;
        }
        if (e_.destino == RtfDestino::Fontes) {
            // Inside the table \f starts a new entry, so a name still being collected is dropped.
            if (w == "f") {
                fonteAtual_ = p;
                nomeFonte_.clear();
            } else if (w == "fcharset" && fonteAtual_ >= 0) {
                fonteCp_.insert(fonteAtual_, rtfCpDoCharset(p));
            }
            return;
        }
        if (e_.destino == RtfDestino::Cores) {
            if (w == "red")
                vermelho_ = qBound(0, p, 255), corDefinida_ = true;
            else if (w == "green")
                verde_ = qBound(0, p, 255), corDefinida_ = true;
            else if (w == "blue")
                azul_ = qBound(0, p, 255), corDefinida_ = true;
            return;
        }
        // References into the current state: changes made below last until the group closes.
        RtfCar& c = e_.c;
        RtfPar& par = e_.p;
        // Document.
        if (w == "ansicpg") cpDoc_ = p > 0 ? p : 1252;
        else if (w == "ansi") cpDoc_ = 1252;
        else if (w == "mac") cpDoc_ = 10000;
        else if (w == "pc") cpDoc_ = 437;
        else if (w == "pca") cpDoc_ = 850;
        else if (w == "deff") fonteDef_ = p;
        else if (w == "uc") e_.uc = qBound(0, p, 16);
        else if (w == "u") {
            const int u = p < 0 ? p + 65536 : p;
            if (u > 0 && u < 65536)
                texto(QString(QChar(char16_t(u))));
            saltar_ = e_.uc;
        }
        // Characters and breaks.
        else if (w == "par") fimParagrafo();
        else if (w == "line") texto(QString(QChar(QChar::LineSeparator)));
        else if (w == "tab") texto(QStringLiteral("\t"));
        else if (w == "page") {
            // Text already collected belongs before the break, so it is closed as a paragraph. The
            // break itself waits for the next paragraph outside a table.
            if (!paragrafo_.trechos.isEmpty())
                fimParagrafo();
            quebraPendente_ = true;
        } else if (w == "sect") fimParagrafo();
        else if (w == "emdash") texto(QString(QChar(0x2014)));
        else if (w == "endash") texto(QString(QChar(0x2013)));
        else if (w == "emspace") texto(QString(QChar(0x2003)));
        else if (w == "enspace") texto(QString(QChar(0x2002)));
        else if (w == "qmspace") texto(QString(QChar(0x2005)));
        else if (w == "bullet") texto(QString(QChar(0x2022)));
        else if (w == "lquote") texto(QString(QChar(0x2018)));
        else if (w == "rquote") texto(QString(QChar(0x2019)));
        else if (w == "ldblquote") texto(QString(QChar(0x201C)));
        else if (w == "rdblquote") texto(QString(QChar(0x201D)));
        // Character format.
        else if (w == "plain") c = RtfCar{};
        else if (w == "b") c.negrito = liga;
        else if (w == "i") c.italico = liga;
        else if (w == "ul" || w == "uld" || w == "uldb" || w == "ulw" || w == "uldash" || w == "ulth" || w == "ulwave") c.sublinhado = liga;
        else if (w == "ulnone") c.sublinhado = false;
        else if (w == "strike" || w == "striked") c.riscado = liga;
        else if (w == "v") c.oculto = liga;
        else if (w == "fs") c.meioPontos = temParam && p > 0 ? qMin(p, 3276) : 24;
        else if (w == "f") c.fonte = p;
        else if (w == "cf") c.cor = p;
        else if (w == "highlight" || w == "cb" || w == "chcbpat") c.fundo = p;
        else if (w == "super") c.vertical = QTextCharFormat::AlignSuperScript;
        else if (w == "sub") c.vertical = QTextCharFormat::AlignSubScript;
        else if (w == "nosupersub") c.vertical = QTextCharFormat::AlignNormal;
        // Paragraph format.
        else if (w == "pard") par = RtfPar{};
        else if (w == "ql") par.alinhamento = Qt::AlignLeft;
        else if (w == "qr") par.alinhamento = Qt::AlignRight;
        else if (w == "qc") par.alinhamento = Qt::AlignHCenter;
        else if (w == "qj") par.alinhamento = Qt::AlignJustify;
        else if (w == "li") par.li = comprimento(p);
        else if (w == "ri") par.ri = comprimento(p);
        else if (w == "fi") par.fi = comprimento(p);
        else if (w == "sb") par.sb = comprimento(p);
        else if (w == "sa") par.sa = comprimento(p);
        else if (w == "sl") par.sl = comprimento(p);
        else if (w == "slmult") par.slMult = liga;
        else if (w == "pagebb") par.quebraAntes = liga;
        else if (w == "tqr") par.proximoTab = QTextOption::RightTab;
        else if (w == "tqc") par.proximoTab = QTextOption::CenterTab;
        else if (w == "tqdec") par.proximoTab = QTextOption::DelimiterTab;
        else if (w == "tx" || w == "tb") {
            // Further stops are ignored, which bounds what a paragraph carries.
            if (par.tabs.size() < 64) {
                QTextOption::Tab t(comprimento(p) / 20.0, par.proximoTab);
                // A decimal tab aligns on the decimal sign of the default locale.
                if (par.proximoTab == QTextOption::DelimiterTab)
                    t.delimiter = QLocale().decimalPoint().at(0);
                par.tabs.append(t);
            }
            // \tqr, \tqc and \tqdec apply to the next stop alone; the one after is a left tab
            // again.
            par.proximoTab = QTextOption::LeftTab;
        }
        // Tables.
        else if (w == "intbl") par.tabela = true;
        else if (w == "cell") fimCelula();
        else if (w == "nestcell") fimParagrafo();
        else if (w == "row") fimLinha();
        else if (w == "trowd") {
            // Starts a row definition from nothing. Without a new \trowd the definition stays in
            // force, so later rows can share it.
            limites_.clear();
            juncoes_.clear();
            juncao_ = {};
            bordas_ = false;
            espaco_ = 108;
            esquerda_ = 0;
        } else if (w == "cellx") {
            if (limites_.size() >= kRtfCelulasMax)
                throw RtfFalha{QStringLiteral("tem mais de %1 células numa linha de tabela").arg(kRtfCelulasMax)};
            // \cellx comes last in a cell's definition: it stores the right edge together with the
            // merge and shading words gathered since the previous one, then starts the next cell
            // clean.
            limites_.append(comprimento(p));
            juncoes_.append(juncao_);
            juncao_ = {};
        } else if (w == "clmgf") juncao_.h = true;
        else if (w == "clmrg") juncao_.hSegue = true;
        else if (w == "clvmgf") juncao_.v = true;
        else if (w == "clvmrg") juncao_.vSegue = true;
        else if (w == "clcbpat") juncao_.fundo = p >= 0 && p < cores_.size() ? cores_[p] : QColor();
        else if (w == "trgaph") espaco_ = qMax(0, p);
        else if (w == "trleft") esquerda_ = comprimento(p);
        else if (w.startsWith("clbrdr") || w.startsWith("trbrdr")) bordas_ = true;
    }

    // PNG and JPEG pictures are shown at the size the file asks (\picwgoal, \pichgoal, scaled);
    // a metafile, or a picture that does not decode, is left out and the text goes on.
    void fimImagem()
    {
        // Emptied before any return, so no data is left over from this picture. By now e_ is the
        // state around the picture, and the destination test drops pictures inside skipped groups.
        const auto im = std::move(imagem_);
        imagem_ = {};
        if (im.tipo.isEmpty() || e_.destino != RtfDestino::Texto || e_.c.oculto)
            return;
        QByteArray dados = im.binario;
        // Data from \bin is used when there is some; otherwise the hex text is, without its line
        // breaks and blanks.
        if (dados.isEmpty()) {
            QByteArray hex;
            hex.reserve(im.hex.size());
            for (char c : im.hex)
                if (isHex(c))
                    hex += c;
            dados = QByteArray::fromHex(hex);
        }
        QImage img;
        if (!img.loadFromData(dados, im.tipo.constData()))
            return;
        // The name links the run below with the picture; rtfConstroi registers the same name as a
        // resource of the document.
        const QString nome = QStringLiteral("rtf-imagem-%1").arg(imagens_.size() + 1);
        imagens_.append({nome, img});
        QTextImageFormat f;
        f.merge(formatoCar(e_.c));
        f.setName(nome);
        // The size is in points. A requested width of 2880 twips at 50 per cent gives 144 * 0.5 =
        // 72 pt; without a request the pixels are taken at 96 to the inch, so 200 pixels give 150
        // pt.
        const double largura = (im.wGoal > 0 ? im.wGoal / 20.0 : img.width() * 72.0 / 96.0) * im.escalaX / 100.0;
        const double altura = (im.hGoal > 0 ? im.hGoal / 20.0 : img.height() * 72.0 / 96.0) * im.escalaY / 100.0;
        f.setWidth(largura);
        f.setHeight(altura);
        // A picture occupies one placeholder character, whose format carries its name and size.
        paragrafo_.trechos.append({QString(QChar::ObjectReplacementCharacter), f});
    }

    // Closes the collected runs as a paragraph and files it in the open cell or in the document,
    // depending on \intbl.
    void fimParagrafo()
    {
        RtfParagrafo par;
        par.bloco = formatoBloco(e_.p);
        // A table paragraph leaves the pending break alone, so it passes to the first paragraph
        // after the table.
        if (quebraPendente_ && !e_.p.tabela) {
            par.bloco.setPageBreakPolicy(QTextFormat::PageBreak_AlwaysBefore);
            quebraPendente_ = false;
        }
        par.marca = formatoCar(e_.c);
        par.trechos = std::move(paragrafo_.trechos);
        // Must be empty before fechaTabela runs: that may close an open cell, which takes whatever
        // is in paragrafo_ with it.
        paragrafo_ = {};
        conta(1);
        if (e_.p.tabela) {
            celula_.paragrafos.append(par);
            return;
        }
        // The first paragraph outside a table ends the one being collected, and the table is filed
        // before the paragraph to keep the order of the text.
        fechaTabela();
        RtfItem item;
        item.paragrafo = std::move(par);
        itens_.append(std::move(item));
    }

    // Bounds the size of the result. Paragraphs and the cells of a row both count: a row of three
    // cells with one paragraph each adds 3 + 3 = 6.
    void conta(qsizetype n)
    {
        blocos_ += n;
        if (blocos_ > kRtfBlocosMax)
            throw RtfFalha{QStringLiteral("tem mais de %1 parágrafos e células de tabela").arg(kRtfBlocosMax)};
    }

    // An empty cell still receives one empty paragraph, because fimParagrafo runs whether or not
    // there is text.
    void fimCelula()
    {
        const bool eraTabela = e_.p.tabela;
        e_.p.tabela = true;  // \cell always ends a cell's paragraph
        fimParagrafo();
        // The flag was forced just to send the paragraph into the cell; the state the file set is
        // put back.
        e_.p.tabela = eraTabela;
        if (linha_.celulas.size() >= kRtfCelulasMax)
            throw RtfFalha{QStringLiteral("tem mais de %1 células numa linha de tabela").arg(kRtfCelulasMax)};
        linha_.celulas.append(std::move(celula_));
        celula_ = {};
    }

    void fimLinha()
    {
        // Text left without a closing \cell becomes the last cell of the row instead of leaking
        // into the next one.
        if (!celula_.paragrafos.isEmpty() || !paragrafo_.trechos.isEmpty())
            fimCelula();
        // The larger of the two counts is used, since the table is later built wide enough for
        // both; a row without either counts as 1.
        conta(qMax<qsizetype>(1, qMax(linha_.celulas.size(), limites_.size())));
        // The definition is copied and not moved, so the next row can use it without repeating
        // \trowd.
        linha_.limites = limites_;
        linha_.juncoes = juncoes_;
        linha_.bordas = bordas_;
        linha_.espaco = espaco_;
        linha_.esquerda = esquerda_;
        tabela_.linhas.append(std::move(linha_));
        linha_ = {};
    }

    // Files the collected table, first closing a cell or row the file left open. Does nothing when
    // no table is under way, so it can be called before any ordinary paragraph. An item it adds
    // has at least one row, which rtfConstroi relies on.
    void fechaTabela()
    {
        if (!celula_.paragrafos.isEmpty())
            fimCelula();
        if (!linha_.celulas.isEmpty())
            fimLinha();
        if (tabela_.linhas.isEmpty())
            return;
        RtfItem item;
        item.eTabela = true;
        item.tabela = std::move(tabela_);
        tabela_ = {};
        itens_.append(std::move(item));
    }

    // The text after the last \par is a paragraph only when it holds something: a document
    // ending "\par}" has no empty paragraph after its last one.
    void fimDoDocumento()
    {
        despeja();
        if (!paragrafo_.trechos.isEmpty())
            fimParagrafo();
        fechaTabela();
    }

    // A reference to the caller's bytes, which must outlive the reader.
    const QByteArray& s_;
    qsizetype i_ = 0;
    // Saved states, one per open group; empty again means the document has closed.
    QList<RtfEstado> pilha_;
    RtfEstado e_;
    // True between "{" and the first word or text of the group; asterisco_ adds that \* was met
    // there.
    bool grupoNovo_ = false, asterisco_ = false;
    int saltar_ = 0;
    // Raw text bytes not yet decoded; see despeja.
    QByteArray pendente_;
    RtfCodigos codigos_;
    int cpDoc_ = 1252;
    int fonteDef_ = 0;
    QHash<int, QString> fontes_;
    QHash<int, int> fonteCp_;
    int fonteAtual_ = -1;
    QString nomeFonte_;
    QList<QColor> cores_;
    int vermelho_ = 0, verde_ = 0, azul_ = 0;
    bool corDefinida_ = false;
    QList<int> limites_;
    QList<RtfDefCelula> juncoes_;
    // Merge and shading words gathered for the cell whose \cellx has not come yet.
    RtfDefCelula juncao_;
    bool bordas_ = false;
    bool quebraPendente_ = false;
    struct {
        QByteArray tipo, hex, binario;
        int wGoal = 0, hGoal = 0, escalaX = 100, escalaY = 100;
    } imagem_;
    int espaco_ = 108;
    int esquerda_ = 0;
    qsizetype blocos_ = 0;
    RtfParagrafo paragrafo_;
    RtfCelula celula_;
    RtfLinha linha_;
    RtfTabela tabela_;
    QList<RtfItem> itens_;
    QList<QPair<QString, QImage>> imagens_;
};

// With novoBloco false the paragraph takes over the cursor's empty block, which avoids a blank
// line at the start of a document or cell.
void rtfInsereParagrafo(QTextCursor& cur, const RtfParagrafo& p, bool novoBloco)
{
    if (novoBloco) {
        cur.insertBlock(p.bloco, p.marca);
    } else {
        cur.setBlockFormat(p.bloco);
        cur.setBlockCharFormat(p.marca);
    }
    for (const RtfTrecho& t : p.trechos)
        cur.insertText(t.texto, t.formato);
}

void rtfConstroi(const QList<RtfItem>& itens, const QList<QPair<QString, QImage>>& imagens, QTextDocument& doc)
{
    // Registered before any text is inserted, so the picture names can be resolved as soon as they
    // appear.
    for (const auto& [nome, img] : imagens)
        doc.addResource(QTextDocument::ImageResource, QUrl(nome), img);
    QTextCursor cur(&doc);
    bool livre = true;  // the cursor's block is empty and not yet used
    for (const RtfItem& item : itens) {
        if (!item.eTabela) {
            rtfInsereParagrafo(cur, item.paragrafo, !livre);
            livre = false;
            continue;
        }
        const RtfTabela& t = item.tabela;
        int colunas = 1;
        // The row with the most limits describes the whole table; among equals the first is kept.
        const RtfLinha* modelo = &t.linhas.first();
        for (const RtfLinha& l : t.linhas) {
            // Wide enough for the longest row, counting cells or limits, so no cell falls outside
            // the table.
            colunas = qMax(colunas, int(qMax(l.celulas.size(), l.limites.size())));
            if (l.limites.size() > modelo->limites.size())
                modelo = &l;
        }
        QTextTableFormat tf;
        tf.setCellSpacing(0);
        tf.setCellPadding(modelo->espaco / 20.0);
        tf.setBorder(modelo->bordas ? 1 : 0);
        tf.setBorderStyle(QTextFrameFormat::BorderStyle_Solid);
        tf.setBorderCollapse(true);
        QList<QTextLength> larguras;
        for (int k = 0; k < colunas; ++k) {
            // Limits are right edges, so a width is the distance to the previous one: a left edge
            // of 0 with limits 2000 and 5000 gives 100 pt and 150 pt. A column without a positive
            // width is left for Qt to size.
            const int antes = k == 0 ? modelo->esquerda : (k - 1 < modelo->limites.size() ? modelo->limites[k - 1] : 0);
            const int w = k < modelo->limites.size() ? modelo->limites[k] - antes : 0;
            larguras.append(w > 0 ? QTextLength(QTextLength::FixedLength, w / 20.0) : QTextLength());
        }
        tf.setColumnWidthConstraints(larguras);
        const int linhas = int(t.linhas.size());
        QTextTable* tab = cur.insertTable(linhas, colunas, tf);
        for (int r = 0; r < linhas; ++r) {
            const RtfLinha& l = t.linhas[r];
            for (int c = 0; c < l.celulas.size(); ++c) {
                QTextCursor cc = tab->cellAt(r, c).firstCursorPosition();
                const auto& pars = l.celulas[c].paragrafos;
                for (int k = 0; k < pars.size(); ++k)
                    rtfInsereParagrafo(cc, pars[k], k > 0);
            }
        }
        // A row may define fewer cells than the table has columns; the missing ones count as
        // plain.
        auto juncao = [&](int r, int c) { return c < t.linhas[r].juncoes.size() ? t.linhas[r].juncoes[c] : RtfDefCelula{}; };
        for (int r = 0; r < linhas; ++r) {
            for (int c = 0; c < colunas; ++c) {
                if (const QColor fundo = juncao(r, c).fundo; fundo.isValid()) {
                    QTextTableCell cel = tab->cellAt(r, c);
                    QTextTableCellFormat cf = cel.format().toTableCellFormat();
                    cf.setBackground(fundo);
                    cel.setFormat(cf);
                }
            }
        }
        // Merged cells, once every cell holds its text: a range's first cell takes the rest.
        for (int r = 0; r < linhas; ++r) {
            for (int c = 0; c < colunas; ++c) {
                const RtfDefCelula j = juncao(r, c);
                // A continuation belongs to a range that started above or to the left, so it does
                // not start one itself.
                if (j.hSegue || j.vSegue)
                    continue;
                int largura = 1, altura = 1;
                // Counts the continuation cells next to this one: \clmgf followed by two \clmrg
                // gives a width of 3.
                while (c + largura < colunas && juncao(r, c + largura).hSegue)
                    ++largura;
                if (j.v)
                    while (r + altura < linhas && juncao(r + altura, c).vSegue)
                        ++altura;
                if (largura > 1 || altura > 1)
                    tab->mergeCells(r, c, altura, largura);
            }
        }
        // The last position is inside the final cell; the next block is the one after the table.
        // It is still empty, so the following paragraph uses it instead of adding another.
        cur = tab->lastCursorPosition();
        cur.movePosition(QTextCursor::NextBlock);
        livre = true;
    }
}

// Common path for bytes from memory and from a file. The document is cleared at once and built
// after the reader has accepted all of the input, so a refused text leaves it empty.
ResultadoRtf rtfLe(const QByteArray& rtf, QTextDocument& doc, const QString& origem)
{
    ResultadoRtf r;
    doc.clear();
    auto falha = [&](const QString& motivo) {
        r.ok = false;
        // A null origem means the text did not come from a file, so the message names none.
        r.erro = origem.isNull() ? QStringLiteral("O texto RTF não pode ser lido: %1").arg(motivo)
                                 : QStringLiteral("O ficheiro RTF %1 não pode ser lido: %2").arg(origem, motivo);
        return r;
    };
    if (rtf.trimmed().isEmpty())
        return falha(QStringLiteral("está vazio"));
    if (rtf.size() > kRtfTamanhoMax)
        return falha(QStringLiteral("tem mais de %1 MiB").arg(kRtfTamanhoMax / (1024 * 1024)));
    try {
        RtfLeitor leitor(rtf);
        // May throw RtfFalha, which becomes the error text below; other exceptions pass through.
        const QList<RtfItem> itens = leitor.le();
        rtfConstroi(itens, leitor.imagens(), doc);
    } catch (const RtfFalha& f) {
        return falha(f.motivo);
    }
    r.ok = true;
    return r;
}

} // namespace

ResultadoRtf LerRtfTexto(const QByteArray& rtf, QTextDocument& doc)
{
    return rtfLe(rtf, doc, QString());
}

// Checks the path in order so that the message gives the precise reason. The document is emptied
// first, so any failure leaves it without its former content.
ResultadoRtf LerRtf(const QString& ficheiro, QTextDocument& doc)
{
    doc.clear();
    const QFileInfo info(ficheiro);
    auto falha = [&](const QString& motivo) {
        return ResultadoRtf{false, QStringLiteral("O ficheiro RTF %1 não pode ser lido: %2").arg(ficheiro, motivo)};
    };
    if (!info.exists())
        return falha(QStringLiteral("o ficheiro não existe"));
    if (info.isDir())
        return falha(QStringLiteral("é uma pasta"));
    if (info.size() > kRtfTamanhoMax)
        return falha(QStringLiteral("tem mais de %1 MiB").arg(kRtfTamanhoMax / (1024 * 1024)));
    QFile f(ficheiro);
    if (!f.open(QIODevice::ReadOnly))
        return falha(QStringLiteral("não foi possível abri-lo (%1)").arg(f.errorString()));
    // Asks for one byte more than allowed: a file that grew after the size check is then caught by
    // the limit in rtfLe instead of being cut silently.
    const QByteArray bytes = f.read(kRtfTamanhoMax + 1);
    return rtfLe(bytes, doc, ficheiro);
}

// Writing -----------------------------------------------------------------------------------

namespace {

// Holds the font and colour tables, which grow while the body is written. The position in each
// list is the number used in the RTF, so entries are appended and not reordered.
class RtfEscritor {
public:
    explicit RtfEscritor(const QTextDocument& doc) : doc_(doc)
    {
        const QFont base = doc.defaultFont();
        familiaBase_ = base.family();
        // A font sized in pixels reports no point size; 12 is used in its place.
        tamanhoBase_ = base.pointSizeF() > 0 ? base.pointSizeF() : 12.0;
        fontes_.append(familiaBase_);
        cores_.append(QColor());  // index 0: automatic
    }

    QByteArray escreve()
    {
        // The body comes first because writing it fills fontes_ and cores_; a header written
        // earlier would lack the entries the body refers to.
        QByteArray corpo;
        escreveMoldura(corpo, doc_.rootFrame());
        QByteArray r = "{\\rtf1\\ansi\\ansicpg1252\\deff0\\uc1\n{\\fonttbl";
        for (int k = 0; k < fontes_.size(); ++k) {
            QString nome = fontes_[k];
            // A semicolon would end the table entry in the middle of the name.
            nome.remove(u';');
            r += "{\\f" + QByteArray::number(k) + "\\fnil\\fcharset0 " + texto(nome) + ";}";
        }
        // The semicolon after \colortbl is entry 0, the automatic colour, so the loop starts at 1.
        r += "}\n{\\colortbl;";
        for (int k = 1; k < cores_.size(); ++k)
            r += "\\red" + QByteArray::number(cores_[k].red()) + "\\green" + QByteArray::number(cores_[k].green()) + "\\blue"
                 + QByteArray::number(cores_[k].blue()) + ";";
        r += "}\n{\\*\\generator Kravelo;}\n";
        r += corpo;
        r += "}\n";
        return r;
    }

private:
    void escreveMoldura(QByteArray& o, QTextFrame* f)
    {
        // Visits blocks and child frames in document order. Tables are written as tables; the
        // content of other frames goes into the running text.
        for (auto it = f->begin(); !it.atEnd(); ++it) {
            if (QTextFrame* filho = it.currentFrame()) {
                if (auto* t = qobject_cast<QTextTable*>(filho))
                    escreveTabela(o, t);
                else
                    escreveMoldura(o, filho);
            } else if (it.currentBlock().isValid()) {
                escreveParagrafo(o, it.currentBlock(), false, "\\par");
            }
        }
    }

    void escreveTabela(QByteArray& o, QTextTable* t)
    {
        const QTextTableFormat tf = t->format();
        const int colunas = t->columns();
        const QList<QTextLength> larguras = tf.columnWidthConstraints();
        const bool bordas = tf.border() > 0;
        const QByteArray borda = "\\brdrs\\brdrw10 ";
        QList<int> limites;
        int x = 0;
        for (int c = 0; c < colunas; ++c) {
            const QTextLength l = c < larguras.size() ? larguras[c] : QTextLength();
            // Adds up right edges in twips. A column without a fixed width gets an equal share of
            // 9638: two such columns end at 4819 and 9638.
            x += l.type() == QTextLength::FixedLength && l.rawValue() > 0 ? qRound(l.rawValue() * 20) : 9638 / qMax(1, colunas);
            limites.append(x);
        }
        for (int r = 0; r < t->rows(); ++r) {
            QByteArray def = "\\trowd\\trgaph" + QByteArray::number(qRound(tf.cellPadding() * 20));
            if (bordas)
                def += "\\trbrdrt" + borda + "\\trbrdrl" + borda + "\\trbrdrb" + borda + "\\trbrdrr" + borda + "\\trbrdrh" + borda
                       + "\\trbrdrv" + borda;
            for (int c = 0; c < colunas; ++c) {
                const QTextTableCell cel = t->cellAt(r, c);
                // cellAt returns the merged cell that covers a position, so a column or row
                // smaller than the one asked for means this position continues a range.
                if (cel.column() < c)
                    def += "\\clmrg";
                else if (cel.columnSpan() > 1)
                    def += "\\clmgf";
                if (cel.row() < r)
                    def += "\\clvmrg";
                else if (cel.rowSpan() > 1)
                    def += "\\clvmgf";
                if (bordas)
                    def += "\\clbrdrt" + borda + "\\clbrdrl" + borda + "\\clbrdrb" + borda + "\\clbrdrr" + borda;
                if (const QBrush fundo = cel.format().background(); fundo.style() != Qt::NoBrush)
                    def += "\\clcbpat" + QByteArray::number(cor(fundo.color()));
                def += "\\cellx" + QByteArray::number(limites[c]);
            }
            o += def + "\n";
            for (int c = 0; c < colunas; ++c) {
                const QTextTableCell cel = t->cellAt(r, c);
                // A covered position still gets an empty \cell, to keep one \cell for each \cellx
                // in the row.
                if (cel.row() != r || cel.column() != c) {  // covered by a merged cell
                    o += "\\pard\\plain\\intbl\\cell\n";
                    continue;
                }
                // Gathered first so the last block can be recognised: it ends with \cell alone, as
                // a \par before it would add an empty paragraph when read back.
                QList<QTextBlock> blocos;
                for (auto it = cel.begin(); !it.atEnd(); ++it)
                    if (it.currentBlock().isValid())
                        blocos.append(it.currentBlock());
                for (int k = 0; k < blocos.size(); ++k)
                    escreveParagrafo(o, blocos[k], true, k + 1 == blocos.size() ? "\\cell" : "\\par");
                if (blocos.isEmpty())
                    o += "\\pard\\plain\\intbl\\cell\n";
            }
            o += "\\row\n";
        }
    }

    // Writes one block, ended by fim. It starts with \pard\plain because RTF formats carry over
    // from the paragraph before.
    void escreveParagrafo(QByteArray& o, const QTextBlock& b, bool naTabela, const char* fim)
    {
        const QTextBlockFormat f = b.blockFormat();
        o += "\\pard\\plain";
        if (naTabela)
            o += "\\intbl";
        const Qt::Alignment a = f.alignment() & Qt::AlignHorizontal_Mask;
        if (a & Qt::AlignJustify)
            o += "\\qj";
        else if (a & Qt::AlignHCenter)
            o += "\\qc";
        else if (a & (Qt::AlignRight | Qt::AlignTrailing) && !(a & Qt::AlignLeft))
            o += "\\qr";
        else
            o += "\\ql";
        // Points to twips: 12.5 gives 250.
        auto twips = [](qreal pt) { return QByteArray::number(qRound(pt * 20)); };
        if (f.leftMargin() != 0)
            o += "\\li" + twips(f.leftMargin());
        if (f.rightMargin() != 0)
            o += "\\ri" + twips(f.rightMargin());
        if (f.textIndent() != 0)
            o += "\\fi" + twips(f.textIndent());
        if (f.topMargin() != 0)
            o += "\\sb" + twips(f.topMargin());
        if (f.bottomMargin() != 0)
            o += "\\sa" + twips(f.bottomMargin());
        // The inverse of formatoBloco: 150 per cent becomes \sl360\slmult1, exactly 12 pt becomes
        // \sl-240, and at least 12 pt becomes \sl240. A proportional 100 per cent is the default
        // and is not written.
        if (f.lineHeightType() == QTextBlockFormat::ProportionalHeight && f.lineHeight() != 100)
            o += "\\sl" + QByteArray::number(qRound(f.lineHeight() * 240 / 100)) + "\\slmult1";
        else if (f.lineHeightType() == QTextBlockFormat::FixedHeight)
            o += "\\sl-" + twips(f.lineHeight()) + "\\slmult0";
        else if (f.lineHeightType() == QTextBlockFormat::MinimumHeight)
            o += "\\sl" + twips(f.lineHeight()) + "\\slmult0";
        if (f.pageBreakPolicy() & QTextFormat::PageBreak_AlwaysBefore)
            o += "\\pagebb";
        for (const QTextOption::Tab& t : f.tabPositions()) {
            if (t.type == QTextOption::RightTab)
                o += "\\tqr";
            else if (t.type == QTextOption::CenterTab)
                o += "\\tqc";
            else if (t.type == QTextOption::DelimiterTab)
                o += "\\tqdec";
            o += "\\tx" + twips(t.position);
        }
        o += "\n";
        for (auto it = b.begin(); !it.atEnd(); ++it) {
            const QTextFragment fr = it.fragment();
            if (!fr.isValid() || fr.text().isEmpty())
                continue;
            if (fr.charFormat().isImageFormat()) {
                // Neighbouring pictures with equal formats share one fragment, which then has a
                // placeholder character for each of them.
                for (qsizetype k = 0; k < fr.text().size(); ++k)
                    o += imagem(fr.charFormat().toImageFormat());
                continue;
            }
            o += "{" + caracteres(fr.charFormat()) + " " + texto(fr.text()) + "}";
        }
        // The paragraph mark's format; no shading there: in a cell's first block Qt reports the
        // cell's own shading, which \clcbpat carries.
        QTextCharFormat marca = b.charFormat();
        marca.clearBackground();
        o += caracteres(marca) + fim + "\n";
    }

    // Builds the words for one character format, adding its font and colours to the tables if they
    // are new. Switches are written just when on, so the caller must start from a clean state: a
    // group after \plain.
    QByteArray caracteres(const QTextCharFormat& f)
    {
        QString familia = familiaBase_;
        const QStringList familias = f.fontFamilies().toStringList();
        if (!familias.isEmpty() && !familias.first().isEmpty())
            familia = familias.first();
        int fi = int(fontes_.indexOf(familia));
        if (fi < 0) {
            fontes_.append(familia);
            fi = int(fontes_.size()) - 1;
        }
        const qreal tamanho = f.hasProperty(QTextFormat::FontPointSize) && f.fontPointSize() > 0 ? f.fontPointSize() : tamanhoBase_;
        // \fs counts half-points: 10.5 pt becomes \fs21.
        QByteArray r = "\\f" + QByteArray::number(fi) + "\\fs" + QByteArray::number(qRound(tamanho * 2));
        // RTF has a single bold switch, so weights above Medium count as bold.
        if (f.fontWeight() > QFont::Medium)
            r += "\\b";
        if (f.fontItalic())
            r += "\\i";
        if (f.fontUnderline())
            r += "\\ul";
        if (f.fontStrikeOut())
            r += "\\strike";
        if (f.verticalAlignment() == QTextCharFormat::AlignSuperScript)
            r += "\\super";
        else if (f.verticalAlignment() == QTextCharFormat::AlignSubScript)
            r += "\\sub";
        if (f.foreground().style() != Qt::NoBrush)
            r += "\\cf" + QByteArray::number(cor(f.foreground().color()));
        if (f.background().style() != Qt::NoBrush)
            r += "\\highlight" + QByteArray::number(cor(f.background().color()));
        return r;
    }

    // A picture as PNG at the size it is shown; one the document cannot give is left out.
    QByteArray imagem(const QTextImageFormat& f)
    {
        const QVariant v = doc_.resource(QTextDocument::ImageResource, QUrl(f.name()));
        QImage img = v.value<QImage>();
        // The resource may be stored as a pixmap instead of an image.
        if (img.isNull())
            img = v.value<QPixmap>().toImage();
        if (img.isNull())
            return {};
        QByteArray png;
        QBuffer buffer(&png);
        buffer.open(QIODevice::WriteOnly);
        if (!img.save(&buffer, "PNG"))
            return {};
        // The same rule as when reading: without a size, 96 pixels make 72 points.
        const double largura = f.width() > 0 ? f.width() : img.width() * 72.0 / 96.0;
        const double altura = f.height() > 0 ? f.height() : img.height() * 72.0 / 96.0;
        QByteArray r = "{" + caracteres(f) + "{\\pict\\pngblip\\picw" + QByteArray::number(img.width()) + "\\pich"
                       + QByteArray::number(img.height()) + "\\picwgoal" + QByteArray::number(qRound(largura * 20)) + "\\pichgoal"
                       + QByteArray::number(qRound(altura * 20)) + "\n";
        const QByteArray hex = png.toHex();
        // Lines of 128 digits hold 64 bytes each; the breaks are ignored on reading.
        for (qsizetype k = 0; k < hex.size(); k += 128)
            r += hex.mid(k, 128) + "\n";
        r += "}}";
        return r;
    }

    // Returns the number of a colour, adding it when new. The search starts at 1 because 0 is the
    // automatic colour, and transparency plays no part in the comparison.
    int cor(const QColor& c)
    {
        const QColor rgb = c.toRgb();
        for (int k = 1; k < cores_.size(); ++k)
            if (cores_[k].rgb() == rgb.rgb())
                return k;
        cores_.append(rgb);
        return int(cores_.size()) - 1;
    }

    // Text in Windows-1252 where it has the character (a no-break space too: some readers
    // drop \~), \uN with a "?" for the rest.
    static QByteArray texto(const QString& s)
    {
        QByteArray r;
        r.reserve(s.size());
        for (QChar ch : s) {
            const char16_t u = ch.unicode();
            if (u == '\\' || u == '{' || u == '}') {
                r += '\\';
                r += char(u);
            } else if (u == '\t') {
                // The space ends the control word; without it a letter that follows would become
                // part of the word.
                r += "\\tab ";
            } else if (u == QChar::LineSeparator || u == '\n') {
                r += "\\line ";
            } else if (u == 0x00AD) {
                r += "\\-";
            } else if (u == 0x2011) {
                r += "\\_";
            } else if (u < 0x20) {
                // Other control characters are left out.
                continue;
            } else if (u < 0x80) {
                r += char(u);
            } else if (const int b = byte1252(u); b >= 0) {
                r += "\\'" + QByteArray::number(b, 16).rightJustified(2, '0');
            } else {
                r += "\\u" + QByteArray::number(qint16(u)) + "?";
            }
        }
        return r;
    }

    // Gives the Windows-1252 byte for a character, or -1 when there is none: U+20AC is the first
    // entry of the table and gives 0x80.
    static int byte1252(char16_t u)
    {
        if (u >= 0xA0 && u <= 0xFF)
            return u;
        for (int k = 0; k < 32; ++k)
            if (kRtfCp1252[k] == u && u >= 0x100)
                return 0x80 + k;
        return -1;
    }

    const QTextDocument& doc_;
    QString familiaBase_;
    qreal tamanhoBase_ = 12;
    QStringList fontes_;
    QList<QColor> cores_;
};

} // namespace

// A new writer for each call, so fonts and colours from one document do not appear in the next.
QByteArray EscreverRtf(const QTextDocument& doc)
{
    return RtfEscritor(doc).escreve();
}

} // namespace report
