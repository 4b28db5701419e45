#include "production/GravadorDocProducao.h"

#include "config/ConfigBase.h"
#include "db/Connection.h"
#include "db/Recordset.h"
#include "documents/Cls2004Numeracao.h"
#include "config/Cls2004Empresa.h"
#include "documents/CalculoValores.h"
#include "documents/clsGrupoIvas.h"
#include "platform/Currency.h"
#include "stock/clsMoveStock.h"
#include "users/cls2004UserFact.h"

bool GravadorDocProducao::AgrupaIvaDocumento()
{
    CalculoIvaDoc = 0;
    if (!ClsAutoDocProd::AgrupaIva(Linhas, GrupoIva, TotalIva)) return false;
    if (config::configBase().CalculoIvaFinal) CalculoIvaDoc = 1;
    return true;
}

QString GravadorDocProducao::Validar()
{
    if (OrdemProdID == 0) return QStringLiteral("Operação Impossivel.") + QChar(13) + QStringLiteral("Tem de Seleccionar ") + TabelaEntidade + u'.';
    if (OrdemFaseID <= 0) return QStringLiteral("TEM DE DEFINIR A FASE.");
    if (!AgrupaIvaDocumento()) return QStringLiteral("Taxas de Iva Incorrectas. Utilize, no máximo, 4 taxas de IVA diferentes.");
    if (config::configBase().TemArmazens && ArmazemID == 0) return QStringLiteral("TEM DE INDICAR O ARMAZEM AO QUAL SE REFERE O DOCUMENTO.");
    if (OrdemProdID < 0)
        return QStringLiteral("Operação Impossivel.") + QChar(13) + QStringLiteral("Tem de Seleccionar o ") + TabelaEntidade + u'.';
    // A line is written with a quantity and a product or a text; with none there is nothing to save.
    bool linha = false;
    for (const LinhaDocProd& l : Linhas) linha = linha || (l.Quantidade > 0 && (l.IdProduto > 0 || !l.DescProduto.trimmed().isEmpty()));
    if (!linha) return QStringLiteral("Não Existem Linhas a Gravar.(INSERIR LINHAS)");
    return QString();
}

bool GravadorDocProducao::bloqueiaFase(ClsAutoDocProd& g)
{
    // Taken only while free: another station's lock in the meantime leaves no row to change.
    const QString coluna = TipoMovimento == 1 ? QStringLiteral("StatusIN") : QStringLiteral("StatusOUT");
    const long long n = AdoCn->Execute(QStringLiteral(" UPDATE OrdemFase SET ") + coluna + QStringLiteral(" = 1 WHERE IdFase = ")
                                       + QString::number(OrdemFaseID) + QStringLiteral(" AND COALESCE(") + coluna + QStringLiteral(", 0) = 0"));
    if (n < 0) AdoCn->throwLastError();
    if (n != 1) {
        Mensagem = QStringLiteral("Falha ao colocar bloqueio na Fase.");
        return false;
    }
    if (TipoMovimento != 1) return true;
    bool daOrdem = false, forcar = false;
    if (g.Stock().MudaSituacaoFase(3, 2, 5, OrdemFaseNumero, OrdemFaseID, OrdemProdID, DataMov, daOrdem, forcar)) return true;
    Mensagem = g.Stock().MsgErro();
    return false;
}

bool GravadorDocProducao::Gravar(bool FecharFase)
{
    Mensagem = Validar();
    if (!Mensagem.isEmpty()) return false;
    IdDocumento = NumDocumento = 0;
    const auto recusa = [&](const QString& causa) {
        Mensagem = QStringLiteral("Documento não Gravado.") + QChar(13) + causa;
        return false;
    };
    try {
        db::Transaccao t(*AdoCn);
        if (!t.ok()) AdoCn->throwLastError();
        Cls2004Numeracao tipo;
        tipo.setAdoNum(AdoCn);
        tipo.setCodigoUtilizador(users::userFact().CODIGO);
        const config::ConfigBase& c = config::configBase();
        const QString codigo = !CodigoTipo.isEmpty() ? CodigoTipo : TipoMovimento == 1 ? c.DocInQt : c.DocOutQt;
        if (!tipo.CarregaDocumento(0, codigo)) return recusa(tipo.DescErro());
        if (ModoDocumento == 1 && c.TemArmazens && ArmazemID != ArmazemDestino)
            return recusa(QStringLiteral("Operação de processamento não admite armazens(origem/destino) diferente."));
        ClsAutoDocProd g;
        g.setAdoCn(AdoCn);
        g.DocData = DataMov;
        g.ArmazemID = ArmazemID;
        for (const LinhaDocProd& l : Linhas) g.AdicionaLinha(l);
        for (int i = 0; i < 4; ++i)
            for (int j = 0; j < 3; ++j) g.GrupoIva[i][j] = GrupoIva[i][j];
        if (!g.GravaDocumentoLinhas(tipo, OrdemProdID, OrdemFaseID)) return recusa(g.MsgErro);
        // The number against the dates of its series, once the document stands in it.
        qint32 semDoc = -1;
        if (!tipo.ValidarNumeracao(g.DocNumero, DataMov, 0, semDoc)) return recusa(QStringLiteral("Data de Emissão do documento é Inválida"));
        if (FecharFase && !bloqueiaFase(g)) return recusa(Mensagem);
        if (!t.Commit()) AdoCn->throwLastError();
        IdDocumento = g.DocID;
        NumDocumento = g.DocNumero;
        return true;
    } catch (const std::exception& e) {
        const auto* d = dynamic_cast<const db::DbError*>(&e);
        IdDocumento = NumDocumento = 0;
        Mensagem = QStringLiteral("FALHA AO GRAVAR DOCUMENTO.") + QChar(13) + u'(' + (d ? d->description() : QString::fromUtf8(e.what())) + u')';
        return false;
    }
}

int GravadorDocProducao::ControlaStockLinha(int linha)
{
    if (linha < 1 || linha > int(Linhas.size())) return -1;
    const LinhaDocProd& l = Linhas[size_t(linha - 1)];
    if (l.IdProduto < 1) return -1;
    try {
        Cls2004Numeracao tipo;
        tipo.setAdoNum(AdoCn);
        tipo.setCodigoUtilizador(users::userFact().CODIGO);
        const config::ConfigBase& c = config::configBase();
        if (!tipo.CarregaDocumento(0, !CodigoTipo.isEmpty() ? CodigoTipo : TipoMovimento == 1 ? c.DocInQt : c.DocOutQt)) {
            Mensagem = tipo.DescErro();
            return -1;
        }
        if (!tipo.MovStock()) return -1;
        const db::Recordset p = AdoCn->Query(QStringLiteral("SELECT ControlaStock, StockNegativo FROM Produto WHERE IdProduto = ?"), {l.IdProduto});
        const auto um = [&](const char* col) { return !p.Eof() && qRound(p.Text(QString::fromLatin1(col)).toDouble()) == 1; };
        // Nothing of the trial may stay: the guard is never committed.
        db::Transaccao t(*AdoCn);
        if (!t.ok()) AdoCn->throwLastError();
        clsMoveStock ms;
        ms.setAdoST(AdoCn);
        ms.Simular = true;
        ms.ActExi = tipo.ActExi();
        ms.ActQt = tipo.ActQuantidade();
        ms.ActValor = tipo.ActValor();
        ms.DATA = DataMov.toString(QStringLiteral("yyyy-MM-dd"));
        ms.DocActual = IdDocumento;
        ms.setTipoEntidade(4);
        ms.Entidade = OrdemProdID;
        ms.setOperacao(tipo.OperacaoStock());
        ms.ArmazemID = tipo.VariosArmazens() && l.ArmazemID >= 1 ? l.ArmazemID : ArmazemID;
        ms.TemArmazens = c.TemArmazens;
        ms.Produto = l.IdProduto;
        ms.qt = l.Quantidade;
        ms.ValorLiq = l.Liquido.toDouble();
        ms.Preco = l.Preco.toDouble();
        ms.Linha = short(linha);
        ms.LinActual = 0;
        ms.RefProduto = l.RefProduto.trimmed();
        ms.FazProc = false;
        ms.FaseControlo = OrdemFaseID;
        ms.GereStock = um("ControlaStock");
        ms.setExistenciaNegativa(um("StockNegativo"));
        ms.UniLinear = false;
        ms.ElementoDesc = QStringLiteral("0");
        ms.Reserva = false;
        ms.DataEntrega = ms.DATA;
        const bool aceite = ms.ActualizaStock();
        t.Rollback();
        if (aceite) return 0;
        Mensagem = ms.MsgErro();
        return 1;
    } catch (const std::exception& e) {
        const auto* d = dynamic_cast<const db::DbError*>(&e);
        Mensagem = QStringLiteral("FALHA AO CONTROLAR STOCK") + QChar(13) + (d ? d->description() : QString::fromUtf8(e.what()));
        return 1;
    }
}
