/*
 * Lays out the letter-style notes and records which entry each page stands for. Run places the
 * fixed labels and the rich text control, settles on a template, builds the query and then starts
 * the report, whose detail Format event calls nota for the row being laid out. nota adds that
 * row's entry id to ids_ and fills the placeholders from the row. PrintProgress later looks the
 * page up in ids_ to mark the entry as printed, so both must keep the same order.
 */
#include "print/layouts/arNotaLanc.h"
#include "db/DocumentosAssinados.h"

#include "base/ExecutaEEspera.h"
#include "base/RotinasExtenso.h"
#include "config/Cls2004Empresa.h"
#include "config/ConfigBase.h"
#include "db/Connection.h"
#include "db/RotinasSQL.h"
#include "platform/Format.h"
#include "platform/Val.h"
#include "print/clsImpCC.h"
#include "print/layouts/cls2004ConfigMapa.h"
#include "print/report/Controlo.h"
#include "print/report/RichText.h"

#include <QDate>
#include <QDir>
#include <QFile>
#include <cmath>

namespace {
// Escudos for one euro, used in nota to divide when going to euros and to multiply when going to
// escudos.
constexpr double CambioNota = 200.482;
}

// job and mapa are held by reference and read again in Run and while pages print, so both must
// outlive this object.
arNotaLanc::arNotaLanc(clsImpCC& job, const cls2004ConfigMapa& mapa, bool comNome)
    : job_(job), mapa_(mapa), comNome_(comNome), rel_(std::make_unique<report::Relatorio>())
{
}

// Builds the fallback text line by line: the tabs push the addressee block to the right, and the
// empty first and last strings become blank paragraphs.
QByteArray arNotaLanc::ModeloInterno()
{
    const QString t8 = QString(8, u'\t');
    const QStringList linhas = {QString(),
                                t8 + QStringLiteral("Exmo(s)"),
                                t8 + QStringLiteral("[!NOMECOMPLETO]"),
                                t8 + QStringLiteral("[!MORADA]"),
                                QStringLiteral("Código Cliente: [!CODIGO]") + QString(5, u'\t') + QStringLiteral("[!LOCALIDADE]"),
                                t8 + QStringLiteral("[!CODIGOPOSTAL]"),
                                QString(),
                                QStringLiteral("Assunto: [!ASSUNTO]") + QString(10, u'\t') + QStringLiteral("[!DATA]"),
                                QStringLiteral("NªRef.: [!REFERENCIA]"),
                                QString()};
    // RTF with the text as \uN escapes, Times New Roman 10 pt.
    QByteArray r = "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0 Times New Roman;}}\\f0\\fs20 ";
    for (const QString& l : linhas) {
        for (const QChar c : l) {
            if (c == u'\t') r += "\\tab ";
            else if (c.unicode() < 128 && c != u'\\' && c != u'{' && c != u'}') r += char(c.unicode());
            else r += "\\u" + QByteArray::number(int(c.unicode())) + "?";
        }
        r += "\\par ";
    }
    r += "}";
    return r;
}

// Reads the report's current row, so it gives the right entry only while that row is being laid
// out. A null column comes back as empty text.
QString arNotaLanc::texto(const char* campo) const
{
    const QVariant v = rel_->Fields(QString::fromLatin1(campo));
    return v.isNull() ? QString() : db::Recordset::textOf(v);
}

platform::Resultado arNotaLanc::Run()
{
    report::Relatorio& r = *rel_;
    r.Title = QStringLiteral("Visualização de Documentos");
    r.LeftMargin = mapa_.LeftMargin;
    r.BottomMargin = mapa_.BottomMargin;
    r.TopMargin = mapa_.TopMargin;
    r.RightMargin = 0;
    r.Orientation = QPageLayout::Portrait;
    report::Seccao& d = r.Detail();
    d.Height = 6270;
    // The lookup in PrintProgress depends on this page break: without it two notes could share a
    // page and ids_ would no longer match the page numbers.
    d.NewPage = 1;
    const config::Cls2004Empresa& e = config::empresa();
    struct Linha {
        const char* nome;
        double topo, largura, altura, letra;
        bool negrito;
        QString texto;
    } const linhas[] = {
        {"NomeEmpresa", 0, 6803, 354, 12, true, e.EmpresaNome},
        {"ObsEmp1", 354, 6307, 284, 10, false, e.EmpresaObs},
        {"ObsEmp2", 645, 4755, 270, 8, false, e.EmpresaMorada},
        {"ObsEmp3", 915, 4755, 285, 8, false, e.EmpresaCPostal},
        {"ObsEmp4", 1200, 4755, 285, 8, false, e.EmpresaCapitalSocial},
        {"ObsEmp5", 1485, 4755, 285, 8, false, e.EmpresaConservatoria},
        {"ObsEmp6", 1770, 4755, 285, 8, false, e.EmpresaTelefones},
        {"ObsEmp7", 2055, 4755, 285, 8, false, QStringLiteral("Contribuinte Nº ") + e.EmpresaNCtr()},
    };
    for (const Linha& l : linhas) {
        report::Controlo* c = d.AddControl(QStringLiteral("Label"), QString::fromLatin1(l.nome));
        c->Left = 0;
        c->Top = l.topo;
        c->Width = l.largura;
        c->Height = l.altura;
        c->setProperty(QStringLiteral("Font.Name"), QStringLiteral("DejaVu Sans"));
        c->setProperty(QStringLiteral("Font.Size"), l.letra);
        c->setProperty(QStringLiteral("Font.Bold"), l.negrito);
        c->setProperty(QStringLiteral("Caption"), l.texto);
        // The label is hidden, not left out, and the other lines have fixed tops, so they stay
        // where they are.
        if (QLatin1String(l.nome) == QLatin1String("NomeEmpresa")) c->Visible = comNome_;
    }
    rtf_ = static_cast<report::RichText*>(d.AddControl(QStringLiteral("RichText"), QStringLiteral("Rtf")));
    rtf_->Left = 0;
    rtf_->Top = 1776;
    rtf_->Height = 1172;
    // The map's right margin is taken off the width here because the report's own RightMargin was
    // set to 0.
    rtf_->Width = r.tamanhoPapel().width() - mapa_.LeftMargin - mapa_.RightMargin - 100;
    r.PrintWidth = rtf_->Width;
    // The template of the model, else the built-in one.
    QFile f(QDir(DV2004RotinasBase::PastaPrograma()).filePath(job_.Modelo().trimmed() + QStringLiteral(".RTF")));
    modelo_ = f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    // A missing file and an empty one both end up here as an empty array. Whichever text wins
    // stays in modelo_, since nota loads it again for each note.
    if (modelo_.isEmpty() || !rtf_->LoadRtf(modelo_)) {
        modelo_ = ModeloInterno();
        (void)rtf_->LoadRtf(modelo_); // the default text reads
    }

    int vias = job_.NumVias;
    // Keeps the number of copies between 1 and 3: 0 becomes 1 and 5 becomes 3.
    vias = vias < 1 ? 1 : vias > 3 ? 3 : vias;
    const QString entidade = job_.EntidadeTipo == 1 ? QStringLiteral("Cliente") : QStringLiteral("Fornecedor");
    QStringList membros;
    // One SELECT per copy, differing only in the constant NumVia. That constant also stops UNION
    // from merging the copies as duplicate rows. The LEFT JOIN keeps entries whose entity is not
    // found, and job_.Filtro must supply a condition because it directly follows WHERE.
    for (int k = 1; k <= vias; ++k)
        membros << QStringLiteral("SELECT %1 AS NumVia, BaseCC.IdCC AS IdDocumento, BaseCC.CodDocCC, BaseCC.TxtNumDocCC, "
                                  "BaseCC.ValorDebCC, BaseCC.ValorCreCC, BaseCC.DatEmiDocCC, BaseCC.DatVencDocCC, BaseCC.PagoDebCC, BaseCC.PagoCreCC, "
                                  "BaseCC.ObsDocCC, BaseCC.NomeEntidade, BaseCC.MoraEntidade, BaseCC.LocaEntidade, BaseCC.CPostalEntidade, "
                                  "BaseCC.NCtrEntidade, BaseCC.RefInternaCC, BaseCC.RefExternaCC, BaseCC.DescCreCC, BaseCC.DescDebCC, "
                                  "BaseEnt.CodEntidade, BaseCC.ValorDebCCMd, BaseCC.ValorCreCCMd, BaseCC.PagoDebCCMd, BaseCC.PagoCreCCMd, "
                                  "BaseCC.DescCreCCMd, BaseCC.DescDebCCMd, BaseCC.MoedaDocumento, BaseCC.SituacaoCC "
                                  "FROM CCorrente AS BaseCC LEFT JOIN %2 AS BaseEnt ON BaseCC.IdEntidade = BaseEnt.IdEntidade WHERE ")
                           .arg(k)
                           .arg(entidade) +
                       job_.Filtro;
    r.DataControl.Connection = job_.AdoCn;
    // Ordering by NumVia after the document number keeps the copies of a note together; with a
    // single copy it would change nothing.
    r.DataControl.Source = QStringLiteral("SELECT * FROM (") + membros.join(QStringLiteral(" UNION ")) + QStringLiteral(") AS N ORDER BY TxtNumDocCC") +
                           (vias > 1 ? QStringLiteral(", NumVia") : QString());
    d.Format = [this](report::Seccao&) { nota(); };
    // Pages and notes pair up: every note begins a new page.
    r.PrintProgress = [this](int pagina) {
        // Pages count from 1 and ids_ from 0, so page 2 reads ids_[1]. An id of 0 means the page
        // marks nothing.
        if (pagina < 1 || pagina > int(ids_.size()) || ids_[size_t(pagina - 1)] < 1 || !job_.AdoCn) return;
        job_.AdoCn->Execute(QStringLiteral("UPDATE CCorrente SET %1 WHERE IdCC = ?").arg(db::marcaImpresso()), {ids_[size_t(pagina - 1)]});
    };
    return r.Run();
}

// Runs once per note, in page order. ids_ only grows, which is why an object serves a single run.
void arNotaLanc::nota()
{
    using DV2004RotinasBase::TextoParaMoeda;
    report::Relatorio& r = *rel_;
    r.TOCAdd(texto("TxtNumDocCC") + u'\\' + texto("NumVia"));
    const double situacao = platform::Val(texto("SituacaoCC"));
    const double via = platform::Val(texto("NumVia"));
    // An id is added even when nothing is to be marked, to keep the positions aligned. Entries 41
    // and 42 in two copies give 41, 0, 42, 0; a negative SituacaoCC also gives 0.
    ids_.push_back(situacao >= 0 && via == 1 ? qint32(std::nearbyint(platform::Val(texto("IdDocumento")))) : 0);
    (void)rtf_->LoadRtf(modelo_); // a text that does not read fails the report when it runs
    const std::pair<const char*, QString> campos[] = {
        {"NOMECOMPLETO", texto("NomeEntidade")}, {"NOME", texto("NomeEntidade")},         {"MORADA", texto("MoraEntidade")},
        {"CODIGO", texto("CodEntidade")},        {"CODIGOPOSTAL", texto("CPostalEntidade")}, {"LOCALIDADE", texto("LocaEntidade")},
        {"INTERNA", texto("RefInternaCC")},      {"EXTERNA", texto("RefExternaCC")},        {"OBSERVAÇÕES", texto("ObsDocCC")},
        {"DOCUMENTO", texto("TxtNumDocCC")},     {"CONTRIBUINTE", texto("NCtrEntidade")},   {"DATAEMISSÃO", texto("DatEmiDocCC")},
        {"DATAVENCIMENTO", texto("DatVencDocCC")},
    };
    // The names contain accented letters such as those in OBSERVAÇÕES, so they are read as UTF-8,
    // unlike the plain column names passed to texto.
    for (const auto& [n, v] : campos) rtf_->ReplaceField(QString::fromUtf8(n), v);

    // An amount that cannot be converted counts as an empty Currency, so one bad column does not
    // stop the note.
    const auto moeda = [&](const char* c) {
        try {
            return TextoParaMoeda(texto(c));
        } catch (const std::exception&) {
            return Currency();
        }
    };
    // An entry may sit on the debit or the credit side; the absolute difference prints it as
    // positive either way. Debit 0 and credit 150 give 150.
    const Currency b = Currency::fromDouble(std::abs((moeda("ValorDebCC") - moeda("ValorCreCC")).toDouble()));
    const Currency dmd = Currency::fromDouble(std::abs((moeda("ValorDebCCMd") - moeda("ValorCreCCMd")).toDouble()));
    const bool m = platform::Val(texto("MoedaDocumento")) != 0;
    // Rounded to cents: 1000 / 200.482 is 4.98798, which becomes 4.99. The opposite conversion
    // below rounds to whole escudos, so 100 becomes 20048.
    const Currency euros = Currency::fromDouble(std::nearbyint(b.toDouble() / CambioNota * 100) / 100);
    const Currency escudos = Currency::fromDouble(std::nearbyint(b.toDouble() * CambioNota));
    const config::ConfigBase& cfg = config::configBase();
    const auto fmt = [](Currency v, const QString& p) { return platform::Format(v, p); };
    const auto esc = [](Currency v) { return DV2004RotinasBase::ValorPorExtenso(v, QStringLiteral("Escudos"), QString()); };
    const auto eur = [](Currency v) { return DV2004RotinasBase::ValorPorExtenso(v, QStringLiteral("Euros"), QStringLiteral("Centimos")); };
    // A base currency of 0 is treated like 1, meaning that the base amounts are in escudos; other
    // values mean euros.
    const bool base1 = config::empresa().MoedaBase == 1 || config::empresa().MoedaBase == 0;
    const QString pf = cfg.VendasFormato, pe = cfg.VendasEuros, ps = cfg.VendasEscudos;
    QString valorDoc, extenso, valorEuros, extensoEuros, valorEscudos, extensoEscudos;
    // b is in the base currency and dmd comes from the Md columns. With MoedaDocumento at 0 the
    // document amount is worded in escudos, otherwise in euros. For example, base escudos with a
    // nonzero MoedaDocumento takes dmd for the document and euro amounts and b for the escudo
    // amount.
    if (base1 && !m) {
        valorDoc = fmt(b, pf), extenso = esc(b), valorEuros = fmt(euros, pe), extensoEuros = eur(euros), valorEscudos = fmt(b, pf), extensoEscudos = esc(b);
    } else if (base1) {
        valorDoc = fmt(dmd, pe), extenso = eur(dmd), valorEuros = fmt(dmd, pe), extensoEuros = eur(dmd), valorEscudos = fmt(b, pf), extensoEscudos = esc(b);
    } else if (!m) {
        valorDoc = fmt(escudos, ps), extenso = esc(escudos), valorEuros = fmt(b, pe), extensoEuros = eur(b), valorEscudos = fmt(dmd, pf),
        extensoEscudos = esc(dmd);
    } else {
        valorDoc = fmt(b, pf), extenso = eur(b), valorEuros = fmt(b, pe), extensoEuros = eur(b), valorEscudos = fmt(escudos, pf), extensoEscudos = esc(escudos);
    }
    rtf_->ReplaceField(QStringLiteral("VALORDOC"), valorDoc);
    rtf_->ReplaceField(QStringLiteral("EXTENSO"), extenso);
    rtf_->ReplaceField(QStringLiteral("VALOREUROS"), valorEuros);
    rtf_->ReplaceField(QStringLiteral("EXTENSOEUROS"), extensoEuros);
    rtf_->ReplaceField(QStringLiteral("VALORESCUDOS"), valorEscudos);
    rtf_->ReplaceField(QStringLiteral("EXTENSOESCUDOS"), extensoEscudos);
    // This is the day the note is laid out; the entry's own date goes into DATAEMISSÃO.
    rtf_->ReplaceField(QStringLiteral("DATA"), platform::Format(QDate::currentDate(), platform::regional().shortDate));
}
