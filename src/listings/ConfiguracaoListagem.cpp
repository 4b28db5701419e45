/*
 * Turns a listing script's annotations into settings and fields, and later puts entered values
 * into the script. LeEtiquetas handles the tags and is independent of the markers. LeMarcadores
 * records where each marker stands and groups markers into Campos; Substitui then cuts the text at
 * those positions. It must therefore get the same text LeMarcadores scanned, with values in the
 * order of Campos.
 */
#include "listings/ConfiguracaoListagem.h"

#include "db/RotinasSQL.h"
#include "listings/ListaScriptComum.h"
#include "listings/cls2004ListaFazSQL.h"
#include "platform/Format.h"
#include "platform/Val.h"

#include <cmath>
#include <limits>

using listascript::aparaBrancos;

// An opening tag alone sets abertura and leaves presente false, a difference GrupoAccoes relies
// on.
ConfiguracaoListagem::Bloco ConfiguracaoListagem::LeBloco(const QString& texto, const QString& nome)
{
    Bloco b;
    const QString abre = QStringLiteral("<#") + nome + QStringLiteral("#>");
    const QString fecha = QStringLiteral("<#/") + nome + QStringLiteral("#>");
    const int a = texto.indexOf(abre);
    const int f = texto.indexOf(fecha);
    b.abertura = a >= 0;
    if (a < 0 || f < 0) return b;
    b.presente = true;
    const int inicio = a + int(abre.size());
    // A closing tag before its opening one gives an empty block rather than a wrong cut.
    b.conteudo = f > inicio ? texto.mid(inicio, f - inicio) : QString();
    QString resto = aparaBrancos(b.conteudo);
    // "A;;B;" gives A, an empty item and B: the loop stops when nothing remains, so a final ";"
    // adds no item. Only the ends of the whole content are trimmed, so callers trim single items
    // where blanks matter.
    while (!resto.isEmpty()) {
        const int p = resto.indexOf(u';');
        if (p < 0) {
            b.itens << resto;
            break;
        }
        b.itens << resto.left(p);
        resto = resto.mid(p + 1);
    }
    return b;
}

qint32 ConfiguracaoListagem::Inteiro(const QString& texto) { return listascript::inteiro(texto); }

// Items are read by position, and missing ones leave the defaults set just before, so a second
// script does not inherit captions or columns from the first.
void ConfiguracaoListagem::LeEtiquetas(const QString& texto, const QDate& dataTrabalho, int periodoDias)
{
    SemComandoSQL = texto.contains(QStringLiteral("<#SQLOFF#>"));
    MarcaLinha = texto.contains(QStringLiteral("<#ROW#>"));
    Email = LeBloco(texto, QStringLiteral("EMAIL"));
    CaptionEmail = Email.presente && !Email.itens.isEmpty() ? Email.itens[0] : QString();
    Txt = LeBloco(texto, QStringLiteral("TXT"));
    Lis = LeBloco(texto, QStringLiteral("LIS"));
    ColunasParametros.clear();
    ListagemAbrir = 0;
    CaptionLis.clear();
    if (Lis.presente && !Lis.itens.isEmpty()) {
        CaptionLis = Lis.itens[0];
        if (Lis.itens.size() > 1) ListagemAbrir = Inteiro(Lis.itens[1]);
        // Items from the third on are column names, however many there are.
        for (qsizetype i = 2; i < Lis.itens.size(); ++i) ColunasParametros << aparaBrancos(Lis.itens[i]);
    }
    Dat = LeBloco(texto, QStringLiteral("DAT"));
    ColunaPeriodo = QStringLiteral("Data_limite");
    DiasAntes = 0;
    DiasDepois = periodoDias;
    CaptionData.clear();
    PeriodoActivo = Dat.presente;
    if (Dat.presente) {
        if (!Dat.itens.isEmpty()) CaptionData = Dat.itens[0];
        if (Dat.itens.size() > 1 && !aparaBrancos(Dat.itens[1]).isEmpty()) ColunaPeriodo = aparaBrancos(Dat.itens[1]);
        if (Dat.itens.size() > 2) DiasAntes = Inteiro(Dat.itens[2]);
        // periodoDias applies only when the fourth item is absent; one that is present but blank
        // counts as 0.
        if (Dat.itens.size() > 3) DiasDepois = Inteiro(Dat.itens[3]);
        // With working date 10 March, 5 days before and 30 after, the period is 5 March to 9
        // April. Both dates are set only when DAT is present, so PeriodoActivo should be tested
        // before using them.
        PeriodoInicio = dataTrabalho.addDays(-DiasAntes);
        PeriodoFim = dataTrabalho.addDays(DiasDepois);
    }
    Imp = LeBloco(texto, QStringLiteral("IMP"));
    CaptionPrever = Imp.presente ? Imp.conteudo : QString();
    Doc = LeBloco(texto, QStringLiteral("DOC"));
    CaptionDocumento = Doc.presente ? Doc.conteudo : QString();
    Off = LeBloco(texto, QStringLiteral("OFF"));
    ColunasOcultas.clear();
    for (const QString& n : Off.itens) ColunasOcultas << aparaBrancos(n);
    Rul = LeBloco(texto, QStringLiteral("RUL"));
    LugarRegras = 0;
    ColunaIdRegra.clear();
    ColunaTextoRegra.clear();
    if (Rul.presente) {
        if (!Rul.itens.isEmpty()) LugarRegras = Inteiro(Rul.itens[0]);
        if (Rul.itens.size() > 1) ColunaIdRegra = aparaBrancos(Rul.itens[1]);
        if (Rul.itens.size() > 2) ColunaTextoRegra = aparaBrancos(Rul.itens[2]);
    }
}

int ConfiguracaoListagem::LeMarcadores(const QString& texto)
{
    Marcadores.clear();
    Campos.clear();
    int inicio = 1;
    for (;;) {
        Marcador m;
        QString tipo;
        int fim = 0;
        // The call moves inicio from the search position to the marker's start and sets fim to its
        // end; the next search begins just after it.
        if (!cls2004ListaFazSQL::CalculaCampo(texto, m.campo, tipo, m.caption, m.omissao, m.operador, inicio, fim)) break;
        m.tipo = tipo.isEmpty() ? QChar() : tipo[0];
        m.caption = aparaBrancos(m.caption);
        m.inicio = inicio;
        m.fim = fim;
        Marcadores.push_back(m);
        inicio = fim + 1;
    }
    // Looks up the fields gathered so far, so the first marker of a kind and caption creates the
    // field and later ones share it. Markers T Cliente, D Data, T Cliente give two fields.
    for (size_t i = 0; i < Marcadores.size(); ++i)
        if (CampoDoMarcador(i) < 0) Campos.push_back({Marcadores[i].tipo, Marcadores[i].caption, aparaBrancos(Marcadores[i].omissao)});
    return int(Campos.size());
}

// Captions were trimmed by LeMarcadores, so blanks do not split a field. The kind is compared with
// its case, so t and T with one caption are two fields.
int ConfiguracaoListagem::CampoDoMarcador(size_t marcador) const
{
    if (marcador >= Marcadores.size()) return -1;
    const Marcador& m = Marcadores[marcador];
    for (size_t i = 0; i < Campos.size(); ++i)
        if (Campos[i].tipo == m.tipo && Campos[i].caption == m.caption) return int(i);
    return -1;
}

ConfiguracaoListagem::Valor ConfiguracaoListagem::ValorData(const QDate& d)
{
    // The summary in the program's own date form, whatever the machine's language.
    return {DV2004RotinasBase::SQLData(d), d.toString(QStringLiteral("yyyy-MM-dd")), d.toString(QStringLiteral("dd-MM-yyyy"))};
}

ConfiguracaoListagem::Valor ConfiguracaoListagem::ValorTexto(const QString& t)
{
    return {DV2004RotinasBase::SQLTexto(t), DV2004RotinasBase::TextoGuardado(t), t};
}

ConfiguracaoListagem::Valor ConfiguracaoListagem::ValorNumero(double n)
{
    const QString texto = platform::FormatVariant(QVariant(n));
    return {DV2004RotinasBase::SQLNumero(texto), texto, texto};
}

// The code goes into the SQL and the {Caption} text, while the summary shows the caption the user
// chose.
ConfiguracaoListagem::Valor ConfiguracaoListagem::ValorLista(const QString& caption, qint32 codigo)
{
    const QString c = QString::number(codigo);
    return {c, c, caption};
}

std::vector<std::pair<QString, qint32>> ConfiguracaoListagem::ListaValores(const QString& texto)
{
    std::vector<std::pair<QString, qint32>> r;
    QString resto = texto;
    for (;;) {
        const int p = resto.indexOf(u';');
        if (p < 0) break; // a caption without its code ends the list
        const QString caption = resto.left(p).trimmed();
        resto = resto.mid(p + 1);
        const int q = resto.indexOf(u';');
        const QString codigo = q < 0 ? resto : resto.left(q);
        const double v = std::nearbyint(platform::Val(codigo));
        // Checked before the cast, because converting a double beyond the range of qint32 is
        // undefined in C++. The return discards the pairs already read.
        if (v > std::numeric_limits<qint32>::max() || v < std::numeric_limits<qint32>::min())
            return {{QStringLiteral("ERRO"), 0}};
        r.emplace_back(caption, qint32(v));
        if (q < 0) break;
        resto = resto.mid(q + 1);
    }
    return r;
}

QDate ConfiguracaoListagem::DataOmissao(const QString& resolvido, const QString& pmc, const QDate& hoje, bool* fixa)
{
    if (fixa) *fixa = false;
    QString t = resolvido.trimmed();
    // The lock date then goes through the same parsing as a typed default. If pmc is empty the
    // answer is hoje, with fixa still true.
    if (t.toUpper() == u"PMC") {
        if (fixa) *fixa = true;
        t = pmc;
    }
    if (t.isEmpty()) return hoje;
    try {
        return DV2004RotinasBase::TextoParaData(t).date();
    } catch (const std::exception&) {
        return hoje; // an unreadable default shows today rather than no date
    }
}

// Copies the text between markers and writes field, operator and value in place of each one.
// "WHERE [!N!Qtd:>:Minimo{5}]" with SQL value 8 becomes "WHERE Qtd > 8".
QString ConfiguracaoListagem::Substitui(const QString& texto, const std::vector<Valor>& valores, QString* resumo) const
{
    if (resumo) resumo->clear();
    // Without markers there are no fields to supply values, so {Caption} texts stay as they are.
    if (Marcadores.empty()) return texto;
    QString r;
    int copia = 1;
    std::vector<std::pair<QString, QString>> etiquetas;
    for (size_t i = 0; i < Marcadores.size(); ++i) {
        const Marcador& m = Marcadores[i];
        // Positions are 1-based and mid is 0-based: a marker at 7 with copia at 1 copies the first
        // six characters.
        r += texto.mid(copia - 1, m.inicio - copia) + m.campo + u' ' + m.operador + u' ';
        const int c = CampoDoMarcador(i);
        const QChar k = m.tipo.toUpper();
        const bool conhecido = k == u'D' || k == u'T' || k == u'N' || k == u'L';
        if (conhecido && c >= 0 && size_t(c) < valores.size()) {
            const Valor& v = valores[size_t(c)];
            r += v.sql;
            bool visto = false;
            // A caption is listed once, in the labels and in the summary. If two kinds share a
            // caption, the first marker with a value supplies both.
            for (const auto& e : etiquetas) visto = visto || e.first == m.caption;
            if (!visto) {
                etiquetas.emplace_back(m.caption, v.etiqueta);
                if (resumo) *resumo += m.caption + u'[' + v.resumo + QStringLiteral("] ");
            }
        }
        copia = m.fim + 1;
    }
    r += texto.mid(copia - 1);
    // Labels wait until the markers are done, because the recorded positions refer to the
    // unchanged text.
    for (const auto& [caption, valor] : etiquetas) cls2004ListaFazSQL::InsereValorCmdSQL(r, caption, valor);
    return r;
}
