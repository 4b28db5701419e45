/*
 * Prints the cash receipt by filling a text template with the movements in RSDoc.
 * ImprimeReciboCaixa loads the template and then, for each copy, writes the header, the lines of
 * the movements and the footer, adding up debits and credits as it walks the rows. Template lines
 * pass through ExpandeLinhaRecibo, and ValorCampoRecibo supplies the value behind a field code.
 * Those values come from the row movimento_ points at and from the running totals, so the moment a
 * line is printed decides what its fields show.
 */
#include "print/clsImpDos.h"

#include "base/RotinasDialogos.h"
#include "config/Cls2004Empresa.h"
#include "db/Connection.h"
#include "db/Recordset.h"
#include "db/RotinasSQL.h"
#include "platform/Format.h"
#include "platform/Val.h"
#include "platform/VbError.h"
#include "print/SaidaImpressao.h"
#include "print/clsCtrImp.h"

#include <QDate>
#include <QTime>

using CamposModelo::Valor;
using DV2004RotinasBase::TextoParaMoeda;

namespace {

// The cash movements' situations that count as cash ("NUMERÁRIO").
bool reciboNumerario(long situacao) { return situacao == 1 || situacao == 5 || situacao == 6; }

} // namespace

// Sorts the template lines into header, movement and footer lists by a four-character tag: '#', a
// section letter, a digit and ':'. "#L1:abc" becomes the text "abc" with type 1 in linhas_. The
// tag is compared in upper case, so "#l1:" works too, and a line with another shape or an unlisted
// digit is skipped.
void clsImpDos::LeModeloRecibo()
{
    cabecalho_.clear();
    linhas_.clear();
    rodape_.clear();
    copiasRecibo_ = 0;
    for (const QString& l : CamposModelo::LeModelo(pasta(), Modelo.trimmed())) {
        const QString tag = l.left(4).toUpper();
        if (tag.size() != 4 || tag[0] != u'#' || tag[3] != u':' || !tag[2].isDigit()) continue;
        const qint16 d = qint16(tag[2].unicode() - u'0');
        const QString texto = l.mid(4);
        // "#V0:2" asks for two copies. Without such a line the count stays 0, which
        // ImprimeReciboCaixa raises to one copy.
        if (tag[1] == u'V' && d == 0) copiasRecibo_ = qint16(CamposModelo::Inteiro(texto));
        else if (tag[1] == u'C' && d <= 4) cabecalho_.push_back({texto, d});
        else if (tag[1] == u'L' && d <= 2) linhas_.push_back({texto, d});
        else if (tag[1] == u'R' && (d <= 4 || d == 8 || d == 9)) rodape_.push_back({texto, d});
    }
}

impressao::Impressao clsImpDos::ImprimeReciboCaixa()
{
    try {
        if (!Saida || !Impressora || !RSDoc) throw platform::VbError(91, QStringLiteral("Impressão sem saída, impressora ou movimentos."));
        LeModeloRecibo();
        db::Recordset r = *RSDoc;
        r.MoveFirst();
        // ValorCampoRecibo reads the current row through this pointer. It points at a local of the
        // try block, so it is set back to null after the block on both the normal and the failing
        // path.
        movimento_ = &r;
        for (qint16 via = 1; via <= std::max<qint16>(1, copiasRecibo_); ++via) {
            NumeroVia = via;
            VPortes = Currency();
            // The totals start from zero for each copy, because the rows are walked and added
            // again; without this the second copy would show doubled amounts.
            AcDeb = AcCre = AcDebNum = AcCreNum = Currency();
            ImprimeCabecalhoRecibo();
            ValorIliquido = ValorLiquido = TotalDoc = Currency();
            for (; !r.Eof(); r.MoveNext()) {
                // The row is added to the totals before its lines are printed, so a T field inside
                // an "#L" line shows the running total with that row included.
                const Currency deb = TextoParaMoeda(r.Text(QStringLiteral("DebMovConta")));
                const Currency cre = TextoParaMoeda(r.Text(QStringLiteral("CreMovConta")));
                AcDeb += deb;
                AcCre += cre;
                TotalDoc = AcDeb - AcCre;
                if (reciboNumerario(CamposModelo::Inteiro(r.Text(QStringLiteral("SituacaoMov"))))) {
                    AcDebNum += deb;
                    AcCreNum += cre;
                }
                // Type 0 prints for any movement, type 1 only with a debit above zero, type 2 only
                // with a credit above zero. A row with debit 10 and credit 5 therefore prints the
                // lines of all three types, in template order.
                for (const LinhaModelo& m : linhas_)
                    if (m.Tipo == 0 || (m.Tipo == 1 && deb > Currency()) || (m.Tipo == 2 && cre > Currency()))
                        escreveLinha(ExpandeLinhaRecibo(m.Texto));
            }
            // The loop ends past the last row, where column fields would fail with error 3265 and
            // print empty. Stepping back lets the footer read the last movement.
            r.MoveLast();
            ImprimeRodapeRecibo();
            ImprimeSaltoPagina();
            // Back to the first row for the next copy: its header reads its column fields from
            // there, and the row loop continues from wherever the cursor stands.
            r.MoveFirst();
        }
    } catch (const std::exception& e) {
        movimento_ = nullptr;
        // The operator reads only that it failed; the reason stays with the answer.
        const QString texto = QStringLiteral("FALHA AO IMPRIMIR Documento");
        return impressao::Impressao(platform::Resultado::falha(platform::Falha::Motor, texto, impressao::descricaoDe(e).descricao), {},
                                    impressao::Aviso::informacao(texto, QStringLiteral("Dorvamelix"), 1));
    }
    movimento_ = nullptr;
    return impressao::Avisos{};
}

void clsImpDos::ImprimeCabecalhoRecibo()
{
    for (long i = CamposModelo::LinhasEmBranco(Impressora->Topo); i > 0; --i) escreveLinha({});
    for (const LinhaModelo& m : cabecalho_)
        if (m.Tipo == 0) escreveLinha(ExpandeLinhaRecibo(m.Texto));
}

void clsImpDos::ImprimeRodapeRecibo()
{
    for (const LinhaModelo& m : rodape_)
        if (m.Tipo == 0) escreveLinha(ExpandeLinhaRecibo(m.Texto));
    for (long i = CamposModelo::LinhasEmBranco(Impressora->FINAL); i > 0; --i) escreveLinha({});
}

QByteArray clsImpDos::ExpandeLinhaRecibo(const QString& texto)
{
    return CamposModelo::Expande(texto, [&](const QString& campo) { return FormataCampoRecibo(campo); });
}

// Turns one field into printer bytes. Codes starting with '[' go to CampoControlo; the others are
// looked up, formatted, made printable and only then aligned, so the width applies to the text
// that is really sent.
QByteArray clsImpDos::FormataCampoRecibo(const QString& campo)
{
    if (campo.startsWith(u'[')) return CampoControlo(campo);
    const CamposModelo::Campo c = CamposModelo::Partes(campo);
    Valor v;
    try {
        v = ValorCampoRecibo(c.codigo);
    } catch (const std::exception&) {
        // A value that cannot be read prints empty; the receipt goes on.
    }
    return TextoImpressora(CamposModelo::Alinha(TextoImprimivel(v.Formata(c.formato)), c.alinhamento, c.largura));
}

// The first character of the code picks the family and the next two give the number: "C30" is
// family C, number 30, the name of the current copy. Unknown families and numbers give an empty
// value.
Valor clsImpDos::ValorCampoRecibo(const QString& codigo)
{
    const QString f = codigo.left(1).toUpper();
    const int n = int(platform::Val(codigo.mid(1, 2)));
    const config::Cls2004Empresa& e = config::empresa();
    auto texto = [](const QString& t) { return Valor::deTexto(t); };
    auto moeda = [](Currency c) { return Valor::deMoeda(c); };
    // Raises an error when there is no current row or the column is missing; FormataCampoRecibo
    // catches it, so only that field is left empty.
    auto col = [&](const char* nome) {
        const QString c = QString::fromLatin1(nome);
        if (!movimento_ || movimento_->Eof() || !movimento_->HasField(c)) throw platform::VbError(3265, c);
        return movimento_->Text(c).trimmed();
    };
    auto colMoeda = [&](const char* nome) { return TextoParaMoeda(col(nome)); };
    if (f == u"E") {
        const QString t[] = {e.AppEmpresa, e.AppEmpObs, e.AppEmpMorada, e.AppEmpLocal, e.AppEmpCPostal,
                             e.AppEmpTelefone, e.AppEmpCapitalSocial, e.AppEmpConservatoria, e.AppEmpNCtr};
        return n >= 1 && n <= 9 ? texto(t[n - 1]) : Valor();
    }
    if (f == u"C") {
        switch (n) {
        case 1: return texto(col("TxtNumDocCC"));
        case 2: return texto(col("CodContaB"));
        case 3: return texto(col("DescContaB"));
        case 30: return texto(nomeVia(NumeroVia));
        default: return {};
        }
    }
    // Numbers 1 to 9 use this receipt's totals. With a cash debit of 100, another debit of 50 and
    // a cash credit of 30, T3 gives 120, T6 gives 70 and T9, the part that is not cash, gives 50.
    if (f == u"T") {
        switch (n) {
        case 1: return moeda(AcDeb);
        case 2: return moeda(AcCre);
        case 3: return moeda(AcDeb - AcCre);
        case 4: return moeda(AcDebNum);
        case 5: return moeda(AcCreNum);
        case 6: return moeda(AcDebNum - AcCreNum);
        case 7: return moeda(AcDeb - AcDebNum);
        case 8: return moeda(AcCre - AcCreNum);
        case 9: return moeda((AcDeb - AcCre) - (AcDebNum - AcCreNum));
        case 21: return moeda(TotalFechoCaixa(true, 0));
        case 22: return moeda(TotalFechoCaixa(true, 1));
        case 23: return moeda(TotalFechoCaixa(true, 2));
        case 31: return moeda(TotalFechoCaixa(false, 0));
        case 32: return moeda(TotalFechoCaixa(false, 1));
        case 33: return moeda(TotalFechoCaixa(false, 2));
        default: return {};
        }
    }
    if (f == u"L") {
        switch (n) {
        case 1: return texto(col("NumDocInterno"));
        case 2: return texto(col("DescMovInterno"));
        case 3: return texto(col("TxtNumDocCC"));
        // Falls back to the movement's description when the document number is blank.
        case 4: {
            const QString t = col("TxtNumDocCC");
            return texto(t.isEmpty() ? col("DescMovInterno") : t);
        }
        default: return {};
        }
    }
    if (f == u"V") {
        switch (n) {
        case 1: return moeda(colMoeda("DebMovConta"));
        case 2: return moeda(colMoeda("CreMovConta"));
        case 3: return moeda(colMoeda("DebMovConta") - colMoeda("CreMovConta"));
        default: return {};
        }
    }
    if (f == u"D") {
        switch (n) {
        case 1: return texto(col("DtIniSessao"));
        case 2: return texto(col("DtFimSessao"));
        case 3: return texto(col("DtMovConta"));
        case 4: return texto(QDate::currentDate().toString(QStringLiteral("dd-MM-yyyy")));
        default: return {};
        }
    }
    if (f == u"H") {
        switch (n) {
        case 1: return texto(col("HrIniSessao"));
        case 2: return texto(col("HrFimSessao"));
        case 3: return texto(QTime::currentTime().toString(QStringLiteral("hh:mm:ss")).left(5));
        default: return {};
        }
    }
    if (f == u"N") {
        if (n == 1) return Valor::deNumero(platform::Val(col("NSeqSessao")));
        if (n == 2) return Valor::deInteiro(NumeroVia);
        return {};
    }
    // The tens digit picks the table and the units digit the slot, counted from 1: I12 reads
    // IVA[1] and I31 reads TotalIVA[0]. A negative entry in IVA makes its slot print 0 in all
    // three groups.
    if (f == u"I") {
        const int grupo = n / 10, slot = n % 10;
        if (grupo < 1 || grupo > 3 || slot < 1 || slot > 4) return {};
        if (IVA[size_t(slot - 1)] < 0) return Valor::deInteiro(0);
        if (grupo == 1) return Valor::deInteiro(IVA[size_t(slot - 1)]);
        return moeda(grupo == 2 ? IncIva[size_t(slot - 1)] : TotalIVA[size_t(slot - 1)]);
    }
    return texto(QString());
}

// Sums the other movements of the same account and session, with SituacaoMov equal to 1 when
// numerario is true and different from 1 otherwise. Column 0 gives the debit, 1 the credit and any
// other the debit minus the credit.
Currency clsImpDos::TotalFechoCaixa(bool numerario, qint16 coluna)
{
    // The receipt's own movements are left out; the list holds numbers only.
    QStringList ids;
    for (const QString& id : FiltroMov().split(u',', Qt::SkipEmptyParts)) {
        bool ok = false;
        const qlonglong v = id.trimmed().toLongLong(&ok);
        if (!ok) throw platform::VbError(13, QStringLiteral("Movimento inválido: %1").arg(id));
        ids << QString::number(v);
    }
    // "NOT IN ()" is not valid SQL, so an empty list becomes a single 0.
    if (ids.isEmpty()) ids << QStringLiteral("0");
    const db::Recordset r = AdoCn->Query(
        QStringLiteral("SELECT SUM(CreMovConta) AS Credito, SUM(DebMovConta) AS Debito FROM MovimentoContaB WHERE SituacaoMov %1 1 "
                       "AND IdMovBanco NOT IN (%2) GROUP BY IdMovConta, IdSessao HAVING IdMovConta = ? AND IdSessao = ?")
            .arg(numerario ? QStringLiteral("=") : QStringLiteral("<>"), ids.join(u',')),
        {qlonglong(CamposModelo::Inteiro(IDEntidade)), IdDocumento});
    // The grouping gives no row at all when nothing matches, and the total is then zero.
    if (r.Eof()) return {};
    const Currency deb = TextoParaMoeda(r.Text(QStringLiteral("Debito"))), cre = TextoParaMoeda(r.Text(QStringLiteral("Credito")));
    return coluna == 0 ? deb : coluna == 1 ? cre : deb - cre;
}
