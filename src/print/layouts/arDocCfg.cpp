#include "print/layouts/arDocCfg.h"
#include "print/ClsImprimir.h"
#include "config/RotinasEmpresa.h"
#include "db/Connection.h"
#include "db/Recordset.h"
#include "documents/TextoQRCode.h"
#include "platform/Format.h"
#include "print/report/Controlo.h"
#include "print/report/Label.h"
#include "print/report/Line.h"

namespace {
enum Banda { Cabecalho = 0, Detalhe = 1, Rodape = 2 };

qint32 idDe(const QVariant& v) { return qint32(v.toLongLong()); }
} // namespace

arDocCfg::arDocCfg(ClsImprimir& job, const cls2004ConfigMapa& mapa) : job_(job), mapa_(mapa), rel_(std::make_unique<report::Relatorio>()) {}

QString arDocCfg::SubstituiMarcas(QString sql) const
{
    auto troca = [&](const char* marca, const QVariant& v) {
        sql.replace(QString::fromLatin1(marca), QString::number(v.toLongLong()), Qt::CaseInsensitive);
    };
    troca("![D]", linhaActual_.value(QStringLiteral("idDocumentoActual")));
    troca("![E]", linhaActual_.value(QStringLiteral("identidade")));
    troca("![P]", linhaActual_.value(QStringLiteral("idproduto")));
    troca("![L]", linhaActual_.value(QStringLiteral("idlinhadoc")));
    troca("![R]", 0);
    troca("![I]", 0);
    troca("![V]", linhaActual_.value(QStringLiteral("numviadoc")));
    troca("![X]", linhaActual_.value(QStringLiteral("numpagdoc")));
    return sql;
}

bool arDocCfg::Prepara(QString* erro)
{
    report::Relatorio& r = *rel_;
    r.Title = job_.Modelo;
    r.LeftMargin = mapa_.LeftMargin;
    r.TopMargin = mapa_.TopMargin;
    r.BottomMargin = mapa_.BottomMargin;
    r.RightMargin = mapa_.RightMargin;
    // One page a document, copy and page: its header and footer are the group's, so they
    // print with the values of the page's own document; the line slots fill the page, which
    // keeps the footer in the same place on every page.
    report::Seccao& pagina = r.AddGroup(QStringLiteral("ghPagina"), QStringLiteral("ChavePagina"));
    pagina.NewPage = 1;
    report::Seccao* bandas[3] = {&pagina, &r.Detail(), &r.GroupFooter(0)};
    const char* chaves[3] = {"E1", "E2", "E3"};
    for (int b = 0; b < 3; ++b) {
        const Cls07EditObj* e = mapa_.Linha(QString::fromLatin1(chaves[b]));
        if (!e) {
            if (erro) *erro = QStringLiteral("O modelo %1 não tem a banda %2.").arg(job_.Modelo, QString::fromLatin1(chaves[b]));
            return false;
        }
        bandas[b]->Height = e->numero(QStringLiteral("Altura"));
        bandas[b]->CanGrow = false;
    }
    for (const Cls07EditObj& e : mapa_.Elementos()) {
        if (!e.chave.startsWith(u'E') || e.chave.mid(1).toInt() < 4) continue;
        const int banda = e.inteiro(QStringLiteral("Seccao"));
        if (banda < 0 || banda > 2) continue;
        report::Seccao& s = *bandas[banda];
        const QString nome = e.texto(QStringLiteral("nome")).trimmed().isEmpty() ? e.chave : e.texto(QStringLiteral("nome")).trimmed();
        const double x = e.numero(QStringLiteral("Esquerda")), y = e.numero(QStringLiteral("Topo"));
        const double w = e.numero(QStringLiteral("Largura")), h = e.numero(QStringLiteral("Altura"));
        report::Controlo* c = nullptr;
        if (e.flag(QStringLiteral("QrCode"))) {
            // The ATCUD takes the top of the element's area, the code the square below it.
            const bool comAtcud = !e.flag(QStringLiteral("ATCUDOff"));
            double alt = 0;
            if (comAtcud) alt = (h == w || e.numero(QStringLiteral("ATCUD_Alt")) <= 0) ? 180 : e.numero(QStringLiteral("ATCUD_Alt"));
            c = s.AddControl(QStringLiteral("QRCodeAX.QR"), nome);
            c->Left = x;
            c->Top = y + alt;
            c->Width = c->Height = h - alt;
            c->setProperty(QStringLiteral("ErrorCorrectionLevel"), std::max(1, e.inteiro(QStringLiteral("ErrorCorrectionLevel"))));
            if (comAtcud) {
                report::Controlo* a = s.AddControl(QStringLiteral("DDActiveReports.Label"), nome + QStringLiteral("_atcud"));
                a->Left = x;
                a->Top = y;
                a->Width = h - alt;
                a->Height = alt;
                a->setProperty(QStringLiteral("Alignment"), 2);
                a->setProperty(QStringLiteral("WordWrap"), false);
                a->setProperty(QStringLiteral("Font.Name"), e.texto(QStringLiteral("LetraName")).trimmed().isEmpty() ? QStringLiteral("DejaVu Sans") : e.texto(QStringLiteral("LetraName")).trimmed());
                a->setProperty(QStringLiteral("Font.Size"), e.numero(QStringLiteral("LetraSize")) > 0 && h != w ? e.numero(QStringLiteral("LetraSize")) : 6);
                static const Cls07EditObj atcud = [] {
                    Cls07EditObj o;
                    o.valores.insert(QStringLiteral("camponome"), QStringLiteral("ATCUD"));
                    return o;
                }();
                ligados_.push_back({a, &atcud, banda});
            }
            ligados_.push_back({c, &e, banda});
            continue;
        } else if (e.flag(QStringLiteral("CodBarras"))) {
            c = s.AddControl(QStringLiteral("AnexBC"), nome);
            c->Left = x;
            c->Top = y;
            c->Width = w;
            c->Height = h;
            if (!e.texto(QStringLiteral("BarType")).isEmpty()) c->setProperty(QStringLiteral("Style"), e.texto(QStringLiteral("BarType")));
            c->setProperty(QStringLiteral("ShowText"), e.flag(QStringLiteral("ShowDesc")));
        } else if (e.texto(QStringLiteral("CampoNome")).trimmed().isEmpty() && e.flag(QStringLiteral("Linha"))) {
            c = s.AddControl(QStringLiteral("DDActiveReports.Line"), nome);
            c->setProperty(QStringLiteral("X1"), x);
            c->setProperty(QStringLiteral("Y1"), y);
            c->setProperty(QStringLiteral("X2"), x + w);
            c->setProperty(QStringLiteral("Y2"), y + h);
            c->setProperty(QStringLiteral("LineWeight"), 1);
        } else {
            c = s.AddControl(QStringLiteral("DDActiveReports.Label"), nome);
            c->Left = x;
            c->Top = y;
            c->Width = w;
            c->Height = h;
            c->setProperty(QStringLiteral("Alignment"), e.inteiro(QStringLiteral("AlignHorizontal")));
            c->setProperty(QStringLiteral("WordWrap"), false);
        }
        if (!c) {
            if (erro) *erro = QStringLiteral("O elemento %1 do modelo %2 não pode ser criado.").arg(e.chave, job_.Modelo);
            return false;
        }
        if (!e.texto(QStringLiteral("LetraName")).trimmed().isEmpty()) c->setProperty(QStringLiteral("Font.Name"), e.texto(QStringLiteral("LetraName")).trimmed());
        if (e.numero(QStringLiteral("LetraSize")) > 0) c->setProperty(QStringLiteral("Font.Size"), e.numero(QStringLiteral("LetraSize")));
        c->setProperty(QStringLiteral("Font.Bold"), e.flag(QStringLiteral("LetraBold")));
        c->setProperty(QStringLiteral("Font.Italic"), e.flag(QStringLiteral("LetraItalic")));
        ligados_.push_back({c, &e, banda});
    }
    bandas[0]->Format = [this](report::Seccao&) { formata(Cabecalho); };
    bandas[1]->Format = [this](report::Seccao&) { formata(Detalhe); };
    bandas[2]->Format = [this](report::Seccao&) { formata(Rodape); };
    return true;
}

QString arDocCfg::valor(const Cls07EditObj& e, const QHash<QString, QVariant>& linha) const
{
    const QString campo = e.texto(QStringLiteral("CampoNome")).trimmed();
    const QString texto = e.texto(QStringLiteral("texto"));
    if (campo.isEmpty()) return DV2004RotinasBase::SubstituiDadosEmpresa(texto);
    QVariant v = linha.value(campo.toLower());
    const QString formato = DV2004RotinasBase::FormatoPorCodigo(e.texto(QStringLiteral("Formato")));
    if (!formato.isEmpty() && v.typeId() == QMetaType::QString) {
        // Exact numbers come from some engines as their text ("1.0000").
        bool ok = false;
        const double d = v.toString().trimmed().toDouble(&ok);
        if (ok) v = d;
    }
    QString t = v.isNull() ? QString() : platform::FormatVariant(v, formato);
    if (!texto.isEmpty() && !t.isEmpty()) t = texto + u' ' + t;
    return t.trimmed().isEmpty() ? QString() : t;
}

void arDocCfg::formata(int banda)
{
    report::Relatorio& r = *rel_;
    linhaActual_.clear();
    for (const char* c : {"idDocumentoActual", "identidade", "idproduto", "idlinhadoc", "numviadoc", "numpagdoc", "numtotpag", "facturado",
                          "chavepagina"})
        linhaActual_.insert(QString::fromLatin1(c), r.Fields(QString::fromLatin1(c)));
    for (const Ligado& l : ligados_)
        if (l.banda == banda && !l.e->texto(QStringLiteral("CampoNome")).trimmed().isEmpty())
            linhaActual_.insert(l.e->texto(QStringLiteral("CampoNome")).trimmed().toLower(), r.Fields(l.e->texto(QStringLiteral("CampoNome")).trimmed()));
    if (banda == Cabecalho) {
        const qint32 id = idDe(linhaActual_.value(QStringLiteral("idDocumentoActual")));
        if (id > 0) {
            // Contents: each document, and each of its copies, at its first page.
            if (linhaActual_.value(QStringLiteral("numpagdoc")).toInt() == 1)
                r.TOCAdd(r.Fields(QStringLiteral("TxtNumDocumento")).toString().trimmed() + QStringLiteral("\\Via ")
                         + QString::number(linhaActual_.value(QStringLiteral("numviadoc")).toInt()));
            formatados_.insert(id);
            if (linhaActual_.value(QStringLiteral("numviadoc")).toInt() == 1 && linhaActual_.value(QStringLiteral("facturado")).toInt() == 1)
                porMarcar_.insert(id);
        }
    }
    const QHash<QString, QVariant>& linha = linhaActual_;
    const int via = linha.value(QStringLiteral("numviadoc")).toInt();
    for (const Ligado& l : ligados_) {
        if (l.banda != banda) continue;
        const Cls07EditObj& e = *l.e;
        // Copy selection: 0 every copy, 1 the first only, 2 all but the first, 3..6 copy 2..5.
        const int vias = e.inteiro(QStringLiteral("ViasVer"));
        bool visivel = vias == 0 || (vias == 1 && via == 1) || (vias == 2 && via != 1) || (vias >= 3 && vias <= 6 && via == vias - 1);
        if (visivel && e.inteiro(QStringLiteral("Visivel")) == 20) {
            db::Recordset rs = job_.AdoCn->OpenRecordset(SubstituiMarcas(e.texto(QStringLiteral("cmdSQL")).trimmed()));
            if (!rs.ok()) {
                if (falhaSql_.isEmpty())
                    falhaSql_ = QStringLiteral("A condição SQL do elemento %1 do modelo %2 falhou: %3").arg(e.chave, job_.Modelo, rs.error());
                r.falha(falhaSql_);
                visivel = false;
            } else {
                visivel = !rs.Eof() && DV2004RotinasBase::TextoParaMoeda(rs.Text(0)).toDouble() == 1;
            }
        }
        l.c->Visible = visivel;
        if (!visivel) continue;
        if (l.c->classe() == u"QRCode") {
            const qint32 id = idDe(linha.value(QStringLiteral("idDocumentoActual")));
            auto it = qr_.find(id);
            if (it == qr_.end()) it = qr_.insert(id, DV2004RotinasBase::TextoQRCodeDocumento(id, *job_.AdoCn));
            l.c->setProperty(QStringLiteral("DataString"), *it);
        } else if (l.c->classe() == u"Barcode") {
            l.c->setProperty(QStringLiteral("DATA"), valor(e, linha));
        } else if (l.c->classe() == u"Label") {
            l.c->setProperty(QStringLiteral("Caption"), valor(e, linha));
        }
    }
}

bool arDocCfg::Run(QString* erro)
{
    report::Relatorio& r = *rel_;
    QString sql = QStringLiteral(
        "SELECT BaseDoc.*, L.*, T.CodTipoDoc, T.DesTipoDoc, BaseDoc.IdDocumento AS idDocumentoActual, ControloVia.NumViaDoc, "
        "ControloVia.NumPagDoc, ControloVia.NumTotPag, ControloLinha.NumLinhaDoc AS NumSlot, "
        "(CAST(BaseDoc.IdDocumento AS BIGINT) * 1000000 + ControloVia.NumViaDoc * 1000 + ControloVia.NumPagDoc) AS ChavePagina "
        "FROM ControloVia INNER JOIN Documento AS BaseDoc ON ControloVia.IdDocumento = BaseDoc.IdDocumento "
        "INNER JOIN TipoDocumento AS T ON BaseDoc.IdTipoDoc = T.IdTipoDoc "
        "INNER JOIN ControloLinha ON ControloLinha.TipoDoc = 0 AND ControloLinha.IdDocumento = BaseDoc.IdDocumento "
        "AND ControloLinha.NumPagLinha = ControloVia.NumPagDoc "
        "LEFT JOIN LinhaDocumento AS L ON L.IdDocumento = BaseDoc.IdDocumento AND L.NumLinhaDoc = ControloLinha.NumLinhaDoc ");
    sql += job_.SqlWHERE;
    if (job_.TipoDocumento) sql += QStringLiteral(" AND BaseDoc.IdTipoDoc = ") + QString::number(job_.TipoDocumento);
    if (job_.PaginaInicial != -1 && job_.PaginaFinal != -1)
        sql += QStringLiteral(" AND ControloVia.NumViaDoc >= %1 AND ControloVia.NumViaDoc <= %2").arg(job_.PaginaInicial).arg(job_.PaginaFinal);
    sql += job_.SQLOrder;
    r.DataControl.Connection = job_.AdoCn;
    r.DataControl.Source = sql;
    QString e;
    const bool ok = r.Run(&e);
    if (!falhaSql_.isEmpty()) {
        if (erro) *erro = falhaSql_;
        return false;
    }
    if (!ok && erro) *erro = e;
    return ok;
}
