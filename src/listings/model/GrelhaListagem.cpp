/*
 * Turns the grid of a listing into tab-separated text and back, and carries that text to and from
 * its database row. Columns and styles sit in vectors, each with a hash from folded key to
 * position, and both grow together through acrescenta so that a position always matches its
 * record. CarregaLayout fills a separate grid and moves it into place after the last line has
 * read, which is why a refusal changes nothing. LerConfListagem and GravarConfListagem move the
 * string without parsing it.
 */
#include "listings/model/GrelhaListagem.h"

#include "db/Connection.h"
#include "db/Recordset.h"

#include <QStringList>

namespace {

// Compared whole when a layout is loaded, so a change to this text makes every layout stored with
// it unreadable.
const QString kCabecalho = QStringLiteral("KRAVELO-LISTAGEM 1");

// Leaves no raw tab, CR or LF in a value, which lets the loader split on tabs and line feeds
// without looking inside values. The backslash has to be doubled too, or a value that really holds
// a backslash followed by "t" would come back as a tab.
QString escapa(const QString& v)
{
    QString r;
    r.reserve(v.size());
    for (const QChar c : v) {
        switch (c.unicode()) {
        case '\\': r += QStringLiteral("\\\\"); break;
        case '\t': r += QStringLiteral("\\t"); break;
        case '\r': r += QStringLiteral("\\r"); break;
        case '\n': r += QStringLiteral("\\n"); break;
        default: r += c;
        }
    }
    return r;
}

// Undoes escapa. False when the text ends in a lone backslash or an unknown letter follows one; r
// then holds only the part read so far.
bool desescapa(const QString& v, QString& r)
{
    r.clear();
    r.reserve(v.size());
    for (qsizetype i = 0; i < v.size(); ++i) {
        if (v[i] != u'\\') {
            r += v[i];
            continue;
        }
        if (++i >= v.size()) return false;
        switch (v[i].unicode()) {
        case '\\': r += u'\\'; break;
        case 't': r += u'\t'; break;
        case 'r': r += u'\r'; break;
        case 'n': r += u'\n'; break;
        default: return false;
        }
    }
    return true;
}

// The name goes out unescaped, so it must hold no tab, line break or "=". The value may contain
// "=", since the loader cuts at the first one.
void par(QStringList& l, const char* nome, const QString& v)
{
    l << QString::fromLatin1(nome) + u'=' + escapa(v);
}
void par(QStringList& l, const char* nome, qint64 v) { par(l, nome, QString::number(v)); }
void parB(QStringList& l, const char* nome, bool v) { par(l, nome, v ? QStringLiteral("1") : QStringLiteral("0")); }

// A key as the lookups compare it: case ignored.
QString dobrada(const QString& key) { return key.toCaseFolded(); }

// The pointer goes into the vector, so the next record added to that vector may leave it dangling.
template <class T>
T* procura(std::vector<T>& v, const QHash<QString, size_t>& indice, const QString& key)
{
    const auto i = indice.constFind(dobrada(key));
    return i == indice.cend() ? nullptr : &v[*i];
}

// Adds a record of that key at the end; nullptr when the key is empty or taken.
template <class T>
T* acrescenta(std::vector<T>& v, QHash<QString, size_t>& indice, const QString& key)
{
    const QString k = dobrada(key);
    if (key.isEmpty() || indice.contains(k)) return nullptr;
    // The size before the push is the position the new record gets: with three records present,
    // the fourth is indexed as 3. Taken after push_back it would point one past the end.
    indice.insert(k, v.size());
    v.push_back({});
    v.back().Key = key;
    return &v.back();
}

// On failure r is overwritten with 0, so the caller has to look at the result and not at the
// number.
bool inteiro(const QString& v, int& r)
{
    bool ok = false;
    r = v.toInt(&ok);
    return ok;
}

} // namespace

ColunaGrelhaListagem* GrelhaListagem::Coluna(const QString& key) { return procura(colunas_, indiceColunas_, key); }

const ColunaGrelhaListagem* GrelhaListagem::Coluna(const QString& key) const
{
    // The non-const overload only looks the key up, so casting const away changes nothing in the
    // grid.
    return const_cast<GrelhaListagem*>(this)->Coluna(key);
}

ColunaGrelhaListagem* GrelhaListagem::AddColuna(const QString& key)
{
    ColunaGrelhaListagem* c = acrescenta(colunas_, indiceColunas_, key);
    // A column record without a Caption field therefore loads with its key as caption.
    if (c) c->Caption = key;
    return c;
}

EstiloGrelhaListagem* GrelhaListagem::Estilo(const QString& key) { return procura(estilos_, indiceEstilos_, key); }

const EstiloGrelhaListagem* GrelhaListagem::Estilo(const QString& key) const
{
    return const_cast<GrelhaListagem*>(this)->Estilo(key);
}

EstiloGrelhaListagem* GrelhaListagem::AddEstilo(const QString& key) { return acrescenta(estilos_, indiceEstilos_, key); }

void GrelhaListagem::Limpar()
{
    *this = GrelhaListagem();
}

// Records go out in vector order, and loading adds them in the order read, which keeps the column
// order through a save and a load.
QString GrelhaListagem::LayoutTexto() const
{
    QStringList linhas{kCabecalho};
    {
        QStringList l{QStringLiteral("G")};
        // The value is joined on after arg(), so a "%1" inside a print text is not taken for a
        // placeholder.
        for (int i = 0; i < 3; ++i) l << QStringLiteral("A%1=").arg(i + 1) + escapa(TextosA[size_t(i)]);
        for (int i = 0; i < 3; ++i) l << QStringLiteral("B%1=").arg(i + 1) + escapa(TextosB[size_t(i)]);
        par(l, "Alerta", TextoAlerta);
        linhas << l.join(u'\t');
    }
    for (const auto& c : colunas_) {
        QStringList l{QStringLiteral("C"), escapa(c.Key)};
        par(l, "Caption", c.Caption);
        par(l, "DefaultValue", c.DefaultValue);
        par(l, "Width", c.Width);
        parB(l, "Visible", c.Visible);
        par(l, "Format", c.Format);
        par(l, "TextAlignment", c.TextAlignment);
        par(l, "Alinhamento2", c.SegundoAlinhamento);
        parB(l, "Logico2", c.SegundoLogico);
        par(l, "Seccao", c.TextoSeccao);
        par(l, "Flags", c.TextoFlags);
        par(l, "Nome", c.TextoNome);
        par(l, "Totais", c.TextoTotais);
        par(l, "Dimensoes", c.PrefixoGrupo);
        par(l, "Descricao", c.Descricao);
        linhas << l.join(u'\t');
    }
    for (const auto& e : estilos_) {
        QStringList l{QStringLiteral("S"), escapa(e.Key)};
        // Widened to 64 bits to stay positive whatever the top bit: the default white goes out as
        // 16777215.
        par(l, "BackColor", qint64(e.BackColor));
        par(l, "ForeColor", qint64(e.ForeColor));
        parB(l, "Bold", e.FontBold);
        parB(l, "Italic", e.FontItalic);
        parB(l, "Underline", e.FontUnderline);
        parB(l, "Strikethru", e.FontStrikethru);
        par(l, "Size", QString::number(e.FontSize, 'f', 4));
        par(l, "Name", e.FontName);
        par(l, "Charset", e.FontCharset);
        // Left out when empty; a style read without this field keeps its empty default.
        if (!e.Picture.isEmpty()) par(l, "Picture", QString::fromLatin1(e.Picture.toBase64()));
        linhas << l.join(u'\t');
    }
    // The closing line feed makes the loader's split give one empty last line, which it skips.
    return linhas.join(u'\n') + u'\n';
}

platform::Resultado GrelhaListagem::CarregaLayout(const QString& texto)
{
    auto falha = [](const QString& m) { return platform::Resultado::recusada(m); };
    QString t = texto;
    // Without this the last value of a line would keep its CR, and a closing flag would read as
    // "1" plus CR, which does not equal "1" and so counts as false.
    t.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    const QStringList linhas = t.split(u'\n');
    if (linhas.isEmpty() || linhas.first().trimmed() != kCabecalho)
        return falha(QStringLiteral("A definição da listagem não é um layout de listagem."));
    GrelhaListagem g;
    int registos = 0;
    for (qsizetype n = 1; n < linhas.size(); ++n) {
        const QString& linha = linhas[n];
        // Blank lines are skipped but still counted in n, so the line number in a message matches
        // the text as the user sees it.
        if (linha.trimmed().isEmpty()) continue;
        const QStringList campos = linha.split(u'\t');
        const QString tipo = campos.first();
        const auto erroLinha = [&](const QString& porque) {
            return falha(QStringLiteral("A definição da listagem está danificada (linha %1: %2).").arg(n + 1).arg(porque));
        };
        qsizetype inicio = 1;
        ColunaGrelhaListagem* c = nullptr;
        EstiloGrelhaListagem* e = nullptr;
        if (tipo == u"C" || tipo == u"S") {
            // Columns and styles share this count, and it is checked before the record is added:
            // the 10000th is accepted, the next one refused.
            if (++registos > MaximoRegistos)
                return falha(QStringLiteral("A definição da listagem tem mais de %1 colunas e estilos: não é possível carregá-la.")
                                 .arg(MaximoRegistos));
            QString key;
            if (campos.size() < 2 || !desescapa(campos[1], key) || key.isEmpty()) return erroLinha(QStringLiteral("sem chave"));
            if (tipo == u"C") c = g.AddColuna(key);
            else e = g.AddEstilo(key);
            // The key is known not to be empty here, so a null pointer means it was taken. "E1"
            // and "e1" collide, while a column and a style may share a key because each kind has
            // its own index.
            if (!c && !e) return erroLinha(QStringLiteral("chave repetida ") + key);
            inicio = 2;
        } else if (tipo != u"G") {
            return erroLinha(QStringLiteral("registo desconhecido"));
        }
        // c and e stay valid through this loop because records are only added at the start of a
        // line.
        for (qsizetype i = inicio; i < campos.size(); ++i) {
            const qsizetype igual = campos[i].indexOf(u'=');
            // Catches both a missing "=" (-1) and an empty name (0).
            if (igual < 1) return erroLinha(QStringLiteral("campo sem nome"));
            const QString nome = campos[i].left(igual);
            QString v;
            if (!desescapa(campos[i].mid(igual + 1), v)) return erroLinha(QStringLiteral("valor mal escrito em ") + nome);
            // Stays true for a name that none of the branches below knows, so unknown fields are
            // ignored rather than refused.
            bool ok = true;
            int k = 0;
            if (tipo == u"G") {
                // The digit gives the position less one: "B2" fills TextosB[1].
                if (nome.size() == 2 && (nome[0] == u'A' || nome[0] == u'B') && nome[1] >= u'1' && nome[1] <= u'3')
                    (nome[0] == u'A' ? g.TextosA : g.TextosB)[size_t(nome[1].unicode() - '1')] = v;
                else if (nome == u"Alerta") g.TextoAlerta = v;
            } else if (c) {
                if (nome == u"Caption") c->Caption = v;
                else if (nome == u"DefaultValue") c->DefaultValue = v;
                else if (nome == u"Width") ok = inteiro(v, c->Width);
                else if (nome == u"Visible") c->Visible = v == u"1";
                else if (nome == u"Format") c->Format = v;
                else if (nome == u"TextAlignment") ok = inteiro(v, c->TextAlignment);
                else if (nome == u"Alinhamento2") ok = inteiro(v, c->SegundoAlinhamento);
                else if (nome == u"Logico2") c->SegundoLogico = v == u"1";
                else if (nome == u"Seccao") c->TextoSeccao = v;
                else if (nome == u"Flags") c->TextoFlags = v;
                else if (nome == u"Nome") c->TextoNome = v;
                else if (nome == u"Totais") c->TextoTotais = v;
                else if (nome == u"Dimensoes") c->PrefixoGrupo = v;
                else if (nome == u"Descricao") c->Descricao = v;
            } else {
                // Read as 64 bits because a colour with its top bit set does not fit a signed
                // 32-bit number.
                if (nome == u"BackColor") e->BackColor = quint32(v.toLongLong(&ok));
                else if (nome == u"ForeColor") e->ForeColor = quint32(v.toLongLong(&ok));
                else if (nome == u"Bold") e->FontBold = v == u"1";
                else if (nome == u"Italic") e->FontItalic = v == u"1";
                else if (nome == u"Underline") e->FontUnderline = v == u"1";
                else if (nome == u"Strikethru") e->FontStrikethru = v == u"1";
                else if (nome == u"Size") e->FontSize = v.toDouble(&ok);
                else if (nome == u"Name") e->FontName = v;
                else if (nome == u"Charset") ok = inteiro(v, k), e->FontCharset = k;
                else if (nome == u"Picture") e->Picture = QByteArray::fromBase64(v.toLatin1());
            }
            if (!ok) return erroLinha(QStringLiteral("número inválido em ") + nome);
        }
    }
    *this = std::move(g);
    return {};
}

platform::ResultadoDe<QString> LerConfListagem(db::Connection& cn, qint32 numero)
{
    db::Recordset rs = cn.OpenRecordset(QStringLiteral("SELECT ConfListagem FROM Listagens WHERE NumListagem = ?"), {numero});
    // Tested before Eof so that a failed read is not reported as a listing that does not exist.
    if (!rs.ok()) return cn.ultimaFalha();
    if (rs.Eof()) return platform::Resultado::recusada(QStringLiteral("A listagem %1 não existe.").arg(numero));
    return rs.Text(QStringLiteral("ConfListagem")).trimmed();
}

platform::Resultado GravarConfListagem(db::Connection& cn, qint32 numero, const QString& layout)
{
    const long long n = cn.Execute(QStringLiteral("UPDATE Listagens SET ConfListagem = ? WHERE NumListagem = ?"), {layout, numero});
    // Exactly one changed row is success. A negative count is a database failure, and what
    // remains, such as 0, is reported as a missing listing.
    if (n == 1) return {};
    if (n < 0) return cn.ultimaFalha();
    return platform::Resultado::recusada(QStringLiteral("A listagem %1 não existe.").arg(numero));
}
