#include "production/ui/VistasProducao.h"

#include "base/Servicos.h"
#include "base/ValoresPrograma.h"
#include "db/Connection.h"
#include "widgets/GrelhaDV.h"
#include "widgets/frm2004Chaves.h"
#include "widgets/frm2004Layout.h"
#include "widgets/frm2004VerColunas.h"

bool AbreVistaProducao(int tecla, QWidget* dono, widgets::GrelhaDV* grelha, QComboBox* vistas, db::Connection* cn, int idForm)
{
    if (tecla == 0) {
        widgets::frm2004VerColunas f(dono);
        f.grid = grelha;
        f.Obj = grelha;
        base::servicos().executaJanela(f);
        return true;
    }
    if (tecla == 1) {
        widgets::frm2004Ordenar f(dono);
        f.grid = grelha;
        base::servicos().executaJanela(f);
        return true;
    }
    widgets::frm2004Layout l(dono);
    l.setMyIdForm(idForm);
    l.myGrelha = grelha;
    l.myObj = vistas;
    l.AdoCn = cn;
    base::servicos().executaJanela(l);
    return false;
}

std::unique_ptr<db::Connection> LigacaoProducao()
{
    auto cn = std::make_unique<db::Connection>();
    const auto& v = DV2004RotinasBase::Valores();
    cn->ConnectionTimeout = v.TempoLigacao;
    cn->CommandTimeout = v.TempoComando;
    cn->Open(v.LigacaoPrincipal);
    return cn;
}
