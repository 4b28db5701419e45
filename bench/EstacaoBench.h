#pragma once
// The demo station on a company database of a benchmark's own, its sale screen open on
// table 1 with an open till (the operator DEMO with every right).
#include "base/BaseDadosEmpresa.h"
#include "base/ValoresPrograma.h"
#include "config/Cls2004Empresa.h"
#include "config/ConfigBase.h"
#include "config/PostoDemo.h"
#include "config/clsPostoVenda.h"
#include "config/clsVunkeCfg.h"
#include "db/Connection.h"
#include "pos/clsSessao.h"
#include "pos/ui/frmRecolha.h"
#include "users/cls2004UserFact.h"
#include "widgets/TouchPlatform.h"

#include "BaseBench.h"

#include <QApplication>
#include <QDate>
#include <QDir>
#include <memory>

namespace bench {

struct Estacao {
    db::Connection cn;
    std::unique_ptr<frmRecolha> f;

    Estacao(const QString& cs, const QString& pasta)
    {
        QString erro;
        if (!CriaEmpresa(cn, cs, true, &erro)) qFatal("%s", qPrintable(erro));
        QDir().mkpath(pasta);
        if (const platform::Resultado r = PostoDemo::EscreverConfiguracaoDemo(pasta); !r) qFatal("%s", qPrintable(r.paraRegisto()));
        DV2004RotinasBase::Valores().PastaPrograma = pasta;
        DV2004RotinasBase::DefineLigacaoPrincipal(cs);
        widgets::setPastaPrograma(pasta);
        clsVunkeCfg::instancia().CfgPosto().setPasta(pasta);
        config::empresa().AdoCn = &cn;
        if (const platform::Resultado lida = config::empresa().LerConfig(); !lida) qFatal("%s", qPrintable(lida.paraRegisto()));
        config::empresa().MoedaBase = 2;
        config::configBase().AdoConnection = cs;
        if (const auto carregada = config::configBase().LoadConfig(); !carregada) qFatal("%s", qPrintable(carregada.resultado().paraRegisto()));
        users::userFact().CODIGO = QStringLiteral("DEMO");
        users::userFact().Propriedades = QString(1000, u'1');
        sessao().Limpar();
        sessao().AddUser(QStringLiteral("DEMO"), QStringLiteral("1234"), QStringLiteral("000"), QString(1000, u'1'), false);
        sessao().SelectUser(QStringLiteral("DEMO"));
        f = std::make_unique<frmRecolha>();
        f->resize(1024, 768);
        f->show();
        f->setActiva(true);
        f->Abertura();
        f->Timer1.stop();
        f->ConfiguraPosto();
        cn.Execute(QStringLiteral("INSERT INTO Sessao (IdCaixaSessao, StatusSessao, DtIniSessao, NSeqSessao, HrIniSessao, AberturaSessao, "
                                  "UserAbtSessao) VALUES (%1, 0, '%2', 1, '08:00', 50, 'DEMO')")
                       .arg(clsVunkeCfg::instancia().CfgPosto().CaixaID())
                       .arg(QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd"))));
        f->ConfiguraPosto();
        f->SeleccionaMesa(0); // table 1, its product page: key 0 is a coffee
        QApplication::processEvents();
    }
    ~Estacao()
    {
        f.reset();
        clsVunkeCfg::instancia().AdoPosto().Close();
        config::empresa().AdoCn = nullptr;
    }
};

// One station at a time (the screen and the session are the program's own, one of each): the
// one on the engine asked for, made anew when the engine changes.
struct UmaEstacao {
    std::unique_ptr<BaseBench> base;
    std::unique_ptr<Estacao> estacao;
    Estacao& em(bool pg, const QString& pasta, const QString& nome)
    {
        if (!base || base->nomePg.isEmpty() == pg) {
            estacao.reset();
            base.reset();
            base = std::make_unique<BaseBench>(pg, pasta, nome);
            estacao = std::make_unique<Estacao>(base->cs, QDir(pasta).filePath(pg ? QStringLiteral("PostgreSQL") : QStringLiteral("SQLite")));
        }
        return *estacao;
    }
    ~UmaEstacao() { estacao.reset(); }
};

} // namespace bench
