#pragma once
#include "config/Cls2004Empresa.h"
#include "config/ConfigBase.h"
#include "config/clsPostoVenda.h"
#include "config/clsVunkeCfg.h"
#include "db/Connection.h"
#include "pos/clsSessao.h"
#include "pos/ui/GerePaineis.h"
#include "pos/ui/PostoDemoTeste.h"
#include "pos/ui/frmRecolha.h"
#include "print/ImpressorasDemo.h"
#include "support/RecordingServices.h"
#include "widgets/DVPainelBts.h"
#include "widgets/PainelBotoes.h"
#include "platform/Format.h"
#include "db/Recordset.h"

#include <QComboBox>
#include <QTableWidget>
#include <memory>

namespace kvtest {

inline Currency pedidosM(const char* t) { return Currency::fromText(QString::fromLatin1(t)); }

// The demo station on a demo company: its tables list and product screen, an open till
// session, and an operator who may take payments.
class EntradaPedidos : public PostoDemoTeste {
protected:
    void SetUp() override
    {
        PostoDemoTeste::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        kvtest::servicos().calls.clear();
        ASSERT_TRUE(ImpressorasDemo::Escrever(pasta));
        // The company's formats, as the start routine loads them (euro, two decimals).
        config::empresa().AdoCn = &cn();
        ASSERT_TRUE(config::empresa().LerConfig().ok());
        config::empresa().MoedaBase = 2;
        config::configBase().AdoConnection = connectionString();
        ASSERT_TRUE(config::configBase().LoadConfig().ok());
        f = std::make_unique<frmRecolha>();
        f->resize(1024, 768);
        f->show();
        f->setActiva(true);
        f->Abertura();
        f->Timer1.stop();
        f->ConfiguraPosto();
        abreSessao();
        f->ConfiguraPosto();
    }
    void TearDown() override
    {
        f.reset();
        // The company read in SetUp stays program-wide: the next case starts without it.
        config::empresa() = config::Cls2004Empresa();
        kvtest::servicos().janela = nullptr;
        PostoDemoTeste::TearDown();
    }
    // The visible table button whose text is t; -1 when none.
    short botaoMesa(const QString& t)
    {
        for (short i = 0; i < f->PagMesas->CountBotoes(); ++i)
            if (f->frBaseMesa->BotaoVisible(i) && f->frBaseMesa->BotaoTexto(i) == t) return i;
        return -1;
    }
    short teclaProduto(const QString& t)
    {
        for (short i = 0; i < f->frBase->CountBotoes(); ++i)
            if (f->frBase->BotaoVisible(i) && f->frBase->BotaoTexto(i) == t) return i;
        return -1;
    }
    void prime(const QString& tecla)
    {
        const short k = teclaProduto(tecla);
        ASSERT_GE(k, 0) << tecla.toStdString();
        f->TeclaProduto(k, f->ObjGerePagProduto->BotaoTag(k).toLong());
    }
    void grupo(const QString& nome)
    {
        const int g = f->EcrComboProd->findText(nome);
        ASSERT_GE(g, 0) << nome.toStdString();
        f->SeleccionaGrupoProduto(g);
    }
    int linhas() { return f->GridPag->rowCount(); }
    QString celula(int r, const QString& campo)
    {
        for (int c = 0; c < f->GridPag->columnCount(); ++c)
            if (f->GridPag->horizontalHeaderItem(c)->data(Qt::UserRole).toString() == campo) return f->GridPag->item(r, c)->text();
        return "?";
    }
    Currency totalBD(const QString& mesa)
    {
        return Currency::fromDouble(cn().Scalar(QStringLiteral("SELECT SUM(QtArtLinPM * PvpArtLinPM) FROM MesaPedidoLinha WHERE CodMesa = '%1'").arg(mesa)).toDouble());
    }

    // The station's sale document limits its value to maximo (flag 31 of Extra3Doc).
    void limitaDocumento(int maximo)
    {
        const int tipo = clsVunkeCfg::instancia().CfgPosto().DocID();
        ASSERT_GT(tipo, 0);
        QString extra = cn().Scalar(QStringLiteral("SELECT Extra3Doc FROM TipoDocumento WHERE IdTipoDoc = %1").arg(tipo)).toString();
        extra = extra.leftJustified(31, u'0');
        extra[30] = u'1';
        exec(QStringLiteral("UPDATE TipoDocumento SET Extra3Doc = '%1', VMaxTipoDoc = %2 WHERE IdTipoDoc = %3").arg(extra).arg(maximo).arg(tipo));
    }

    std::unique_ptr<frmRecolha> f;
};

} // namespace kvtest
