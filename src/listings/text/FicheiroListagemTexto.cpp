/*
 * Turns the bytes of a text listing into editable bands and back, and checks the fields typed in
 * them. Ler sorts lines by their four-character tag into arrays whose index is the group or line
 * type, with 0 for the report itself; Escrever walks the same arrays in a fixed order and puts the
 * tags back. Both join and split bands with the same CR LF, which is what lets a saved band read
 * back alike. ErroMarcadores changes nothing and leaves the judgement of a line to
 * cls2004ListaDOS, the class that also runs the listing.
 */
#include "listings/text/FicheiroListagemTexto.h"

#include "listings/text/cls2004ListaDOS.h"
#include "platform/Format.h"
#include "platform/TextFile.h"

namespace {
// Line separator inside a band in memory; the trimming in Ler cuts two characters, so the two must
// change together.
const QString kFim = QStringLiteral("\r\n");
}

FicheiroListagemTexto FicheiroListagemTexto::Ler(const QByteArray& bytes)
{
    FicheiroListagemTexto f;
    // Ends each added line with CR LF, so an empty tagged line still counts as a line; the one too
    // many at the end is cut after the loop.
    auto junta = [](QString& caixa, const QString& v) { caixa += v + kFim; };
    for (const QString& l : cls2004ListaDOS::LerLinhas(bytes)) {
        // Shorter lines cannot hold a whole tag. The test also makes reading tag[3] below valid.
        if (l.size() < 4) continue;
        const QString tag = l.left(4).toUpper();
        const QString v = l.mid(4);
        const QChar d = tag.size() > 2 ? tag[2] : QChar();
        // The third character as an index, -1 when it is no digit so that the range tests below
        // fail. "#G2:" gives 2 and its text goes to Cabecalho[2]; groups start at 1 because index
        // 0 is filled by #C0 and #R0.
        const int n = d.isDigit() ? d.digitValue() : -1;
        if (tag == u"#AI:") f.Directa = cls2004ListaDOS::NumeroInicial(v) != 0;
        else if (tag == u"#PT:") f.Info[0] = v;
        else if (tag == u"#PD:") f.Info[1] = v;
        else if (tag == u"#PN:") f.Info[2] = v;
        else if (tag == u"#PA:") f.Info[3] = v;
        else if (tag == u"#PR:") f.Info[4] = v;
        else if (tag == u"#PI:") f.Impressora = v.trimmed();
        else if (tag.startsWith(u"#H") && n >= 1 && n <= 3 && tag[3] == u':') f.Coluna[size_t(n)] = v.trimmed();
        else if (tag == u"#TT:") f.Totais[0] << v.trimmed();
        else if (tag.startsWith(u"#T") && n >= 1 && n <= 3 && tag[3] == u':') f.Totais[size_t(n)] << v.trimmed();
        else if (tag == u"#C0:") junta(f.Cabecalho[0], v);
        else if (tag.startsWith(u"#G") && n >= 1 && n <= 3 && tag[3] == u':') junta(f.Cabecalho[size_t(n)], v);
        else if (tag.startsWith(u"#L") && n >= 0 && n <= 3 && tag[3] == u':') junta(f.Linhas[size_t(n)], v);
        else if (tag == u"#R0:") junta(f.Rodape[0], v);
        else if (tag.startsWith(u"#F") && n >= 1 && n <= 3 && tag[3] == u':') junta(f.Rodape[size_t(n)], v);
        else if (tag == u"#SL:") junta(f.SQL, v);
    }
    // Takes off one final CR LF and no more: lines "A" and an empty one were joined as A, CR LF,
    // CR LF and end as A, CR LF, which Escrever splits into the same two lines.
    auto apara = [](QString& s) {
        if (s.size() >= 2 && s.endsWith(kFim)) s.chop(2);
    };
    for (auto* caixas : {&f.Cabecalho, &f.Linhas, &f.Rodape})
        for (QString& s : *caixas) apara(s);
    apara(f.SQL);
    return f;
}

// The order of the lines is fixed, and the comment lines start with "# ", which matches no tag in
// Ler, so they are dropped on reading and written afresh here.
QByteArray FicheiroListagemTexto::Escrever(const QString& versao, const QDateTime& quando) const
{
    QStringList o;
    // Every line of a box, the text after the last CR LF one more line.
    auto linhas = [](const QString& s) { return s.split(kFim); };
    // Header and footer of the report: an empty box gives nothing, a final CR LF no empty line.
    auto linhasSemUltima = [&](const QString& s) {
        QStringList l = linhas(s);
        if (!l.isEmpty() && l.last().isEmpty()) l.removeLast();
        return l;
    };
    o << QStringLiteral("# --------------------------------------------") << QStringLiteral("# FICHEIRO GRAVADO COM O EDITOR DE RELATÓRIOS")
      << QStringLiteral("# Versão ") + versao
      << QStringLiteral("# em ") + platform::Format(quando.date(), platform::regional().shortDate) + QStringLiteral(" / ")
             + platform::Format(quando.time(), platform::regional().longTime)
      << QStringLiteral("# --------------------------------------------") << QStringLiteral("# IGNORAR FILTRO DE ECRÃ (0 = NÃO, 1= SIM)")
      << QStringLiteral("#AI:") + (Directa ? u'1' : u'0') << QStringLiteral("# INFORMAÇÕES GERAIS ");
    const char* info[5] = {"#PT:", "#PD:", "#PN:", "#PA:", "#PR:"};
    for (int i = 0; i < 5; ++i) o << QString::fromLatin1(info[i]) + Info[size_t(i)];
    o << QStringLiteral("# FICHEIRO COM AS CONFIGURAÇÕES DA IMPRESSORA (*.txt) ") << QStringLiteral("#PI:") + Impressora
      << QStringLiteral("# ===========  BEGIN SQL ===================== ");
    // An empty script still writes one bare "#SL:" line, since splitting an empty text gives one
    // empty piece; Ler turns it back into an empty script.
    for (const QString& l : linhas(SQL)) o << QStringLiteral("#SL:") + l;
    o << QStringLiteral("# ===========  END SQL ===================== ") << QStringLiteral("# =========== CABEÇALHO ==================== ");
    if (!Cabecalho[0].isEmpty())
        for (const QString& l : linhasSemUltima(Cabecalho[0])) o << QStringLiteral("#C0:") + l;
    o << QStringLiteral("# =========== END CABEÇALHO ==================== ");
    for (int g = 1; g <= 3; ++g)
        if (!Coluna[size_t(g)].trimmed().isEmpty())
            o << QStringLiteral("# === COLUNA DO GRUPO Nº %1").arg(g) << QStringLiteral("#H%1:").arg(g) + Coluna[size_t(g)];
    // The heading of a totals level is written even when the level has no columns, unlike the
    // group bands below, which are left out whole when empty.
    for (int g = 0; g <= 3; ++g) {
        o << (g == 0 ? QStringLiteral("# === TOTALIZADORES GLOBAIS") : QStringLiteral("# === TOTALIZADORES DO GRUPO %1").arg(g));
        for (const QString& t : Totais[size_t(g)]) o << (g == 0 ? QStringLiteral("#TT:") : QStringLiteral("#T%1:").arg(g)) + t;
    }
    for (int g = 1; g <= 3; ++g) {
        if (Cabecalho[size_t(g)].isEmpty()) continue;
        o << QStringLiteral("# =========== CAB GRUPO %1==================== ").arg(g);
        // Splits without dropping a last empty piece, so a group band that ends in a blank line
        // keeps it.
        for (const QString& l : linhas(Cabecalho[size_t(g)])) o << QStringLiteral("#G%1:").arg(g) + l;
        o << QStringLiteral("# =========== END CAB GRUPO %1==================== ").arg(g);
    }
    o << QStringLiteral("# =========== LINHAS DA LISTAGEM ==================== ");
    for (int t = 0; t <= 3; ++t)
        if (!Linhas[size_t(t)].isEmpty())
            for (const QString& l : linhas(Linhas[size_t(t)])) o << QStringLiteral("#L%1:").arg(t) + l;
    o << QStringLiteral("# =========== END LINHAS DA LISTAGEM =================== ");
    for (int g = 1; g <= 3; ++g) {
        if (Rodape[size_t(g)].isEmpty()) continue;
        o << QStringLiteral("# =========== RODAPE GRUPO %1==================== ").arg(g);
        for (const QString& l : linhas(Rodape[size_t(g)])) o << QStringLiteral("#F%1:").arg(g) + l;
        o << QStringLiteral("# =========== END RODAPE GRUPO %1==================== ").arg(g);
    }
    o << QStringLiteral("# =========== RODAPÉ ==================== ");
    if (!Rodape[0].isEmpty())
        for (const QString& l : linhasSemUltima(Rodape[0])) o << QStringLiteral("#R0:") + l;
    o << QStringLiteral("# =========== END RODAPÉ ==================== ");
    QByteArray b;
    // Lines are encoded one by one and the last also ends in CR LF; LerLinhas makes no extra empty
    // line of it.
    for (const QString& l : o) b += platform::TextFile::encode(l) + "\r\n";
    return b;
}

// Goes by index first and then header, detail, footer, so a fault in the report footer is told
// before one in the header of group 1. The first one found ends the search.
QString FicheiroListagemTexto::ErroMarcadores() const
{
    const char* cab[4] = {"Cabeçalho", "Cabeçalho do Grupo 1", "Cabeçalho do Grupo 2", "Cabeçalho do Grupo 3"};
    const char* lin[4] = {"Detalhes", "Linha Tipo 1", "Linha Tipo 2", "Linha Tipo 3"};
    const char* rod[4] = {"Roda-pé", "Roda-pé do Grupo 1", "Roda-pé do Grupo 2", "Roda-pé do Grupo 3"};
    const auto verifica = [](const QString& banda, const char* nome) -> QString {
        // CR LF is brought down to LF first, so a band with either line end gives the same line
        // numbers; the number told starts at 1.
        const QStringList linhas = QString(banda).replace(QStringLiteral("\r\n"), QStringLiteral("\n")).split(u'\n');
        for (int i = 0; i < linhas.size(); ++i) {
            const QString erro = cls2004ListaDOS::ErroMarcador(linhas[i]);
            // The reason and the line are filled in last and in one call, so a "%1" typed in the
            // band is not taken for a place to fill.
            if (!erro.isEmpty())
                return QStringLiteral("%1, linha %2: %3\n%4").arg(QString::fromUtf8(nome)).arg(i + 1).arg(erro, linhas[i]);
        }
        return {};
    };
    for (size_t i = 0; i < 4; ++i)
        for (const auto& [banda, nome] : {std::pair{&Cabecalho[i], cab[i]}, std::pair{&Linhas[i], lin[i]}, std::pair{&Rodape[i], rod[i]}})
            if (const QString e = verifica(*banda, nome); !e.isEmpty()) return e;
    return {};
}
