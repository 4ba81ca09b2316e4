// Loading a user's authorizations into the main window.

#include "authorization/FrmVandriaTareas.h"
#include "authorization/TaskTree.h"
#include "data/DB_Dll.h"
#include "data/Session.h"
#include "data/SqlLiteral.h"
#include "platform/adodb/ComError.h"
#include "platform/adodb/Enums.h"
#include "platform/ui/Operator.h"
#include "quien/QuienTiene.h"
#include "startup/Configuracion.h"
#include "startup/Sentencias.h"
#include "startup/Steps.h"
#include "suite/CamposFormulario.h"
#include "suite/Failure.h"
#include "suite/Utilidades.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTreeWidget>

#include <stdexcept>

namespace vandria::authorization {

namespace {

const QString kSinGrupo = QStringLiteral("Sin Grupo Asociado");

// A stored value that should hold a number and does not.
class ConversionError : public std::runtime_error {
public:
    explicit ConversionError(const QString& text)
        : std::runtime_error(("No coinciden los tipos: '" + text + "'").toStdString()) {}
};
constexpr long kTypeMismatch = 13;

// The steps of one load. A failure is put to the operator through the suite's
// error dialog: "Reintentar" runs the step again, "Omitir" goes on with the next
// one, anything else ends the load, keeping what was loaded. A recordset found
// closed ends the load without a word: the query behind it was already given up.
class PasosDeCarga {
public:
    explicit PasosDeCarga(data::DB_Dll& db) : db_(db), reconexiones_(db.Reconexiones()) {}

    template <typename Step>
    void operator()(Step&& paso) {
        while (!terminada_) {
            try {
                paso();
                return;
            } catch (const adodb::ComError& error) {
                // A recordset of this load's own lost its connection: the data layer
                // gets it back (or the operator ends the program). Once it was
                // re-established under this load, what failed may be a recordset of
                // the old connection: the load starts over, with no word to the
                // operator, who already answered the reconnect prompt.
                if (Reconectada() || db_.RecuperaConexionPerdida()) {
                    terminada_ = true;
                    incompleta_ = true;
                    return;
                }
                if (error.Number() == adodb::adErrObjectClosed) {
                    terminada_ = true;
                    incompleta_ = true;
                    return;
                }
                if (!Repite(suite::Failure::From(error)))
                    return;
            } catch (const ConversionError& error) {
                if (!Repite(suite::Failure{kTypeMismatch, QString::fromStdString(error.what()),
                                           QString::fromLatin1(startup::kProgramSource)}))
                    return;
            } catch (const std::exception& error) {
                if (!Repite(suite::Failure::From(error)))
                    return;
            }
        }
        incompleta_ = true;
    }

    bool Terminada() const { return terminada_; }
    // The connection was re-opened since the load began.
    bool Reconectada() const { return db_.Reconexiones() != reconexiones_; }
    // Every step ran to its end: none failed for good, none was skipped.
    bool Completa() const { return !incompleta_; }

private:
    bool Repite(const suite::Failure& falla) {
        const int respuesta =
            suite::Utilidades::Instance().ErrorDialog(falla, std::nullopt, QStringLiteral("Aceptar"));
        if (respuesta == suite::Utilidades::kRepeatStep)
            return true;
        if (respuesta != suite::Utilidades::kGoOn)
            terminada_ = true;
        incompleta_ = true;
        return false;
    }

    data::DB_Dll& db_;
    const int reconexiones_;
    bool terminada_ = false;
    bool incompleta_ = false;
};

// A check-box column: any non-zero value checks it; null gives `siNulo`.
bool Marcado(const adodb::Variant& valor, bool siNulo) {
    if (valor.IsMissing())
        return siNulo;
    return valor.toDouble() != 0;
}

// A group option: null is false, otherwise the lenient reading in which only
// the empty text and the false words are false.
bool OpcionDeGrupo(const adodb::Variant& valor) {
    if (valor.IsMissing())
        return false;
    return startup::ValorLogico(suite::Utilidades::Instance().FieldToText(valor), true);
}

// A price class of the stored list: a number, blanks around it allowed.
double ClaseDePrecio(const QString& parte) {
    bool ok = false;
    const double valor = parte.trimmed().toDouble(&ok);
    if (!ok)
        throw ConversionError(parte);
    return valor;
}

}  // namespace

void FrmVandriaTareas::Campo_Valida(QLineEdit* Texto) {
    cargaCompleta_ = false;
    if (Texto->text().trimmed().isEmpty()) {
        DetalleOn(false);
        return;
    }
    // The name itself is part of the condition: a condition alone would find any
    // user of the system, whatever name was typed.
    const QString condicion = " WHERE LTRIM(RTRIM(SISTEMA))='" + data::SqlText(PExeName.trimmed()) +
                              "' AND LTRIM(RTRIM(NOMBRE))='" + data::SqlText(Texto->text().trimmed()) + "'";
    if (!data::SharedDB().ExisteEnTabla(QStringLiteral("TA_USUARIOS"), Texto->text(),
                                        QStringLiteral("NOMBRE"), &rsUsuarios, 8, condicion, true)) {
        ui::MsgBox(QStringLiteral("El Usuario especificado no Existe!!!"), ui::vbCritical + ui::vbOKOnly,
                   QStringLiteral("Aviso al operador"));
        return;
    }
    Asignar_Datos();
    DetalleOn(true);
}

void FrmVandriaTareas::Asignar_Datos() {
    data::DB_Dll& db = data::SharedDB();
    auto& util = suite::Utilidades::Instance();
    const QString usuario = txtfields[0]->text().trimmed();
    const QString usuarioSql = data::SqlText(usuario);
    usuarioCargado_ = usuario;
    cargaCompleta_ = false;

    const auto pasada = [&](PasosDeCarga& paso) {
        // The user's tasks, checked in the tree; tasks with no node are ignored.
        paso([&] {
            if (rsUsuarios.State() != adodb::adStateClosed)
                rsUsuarios.Close();
        });
        paso([&] {
            InicializaLST();
            TreeView1->ClearInherited();
        });
        paso([&] {
            rsUsuarios.Open("SELECT * FROM TA_TAREAS WHERE RTRIM(LTRIM(USUARIO)) = '" + usuarioSql +
                                "' AND SISTEMA = '" + data::SqlText(PExeName) + "'",
                            db.gCnn, adodb::adOpenForwardOnly, adodb::adLockReadOnly);
        });
        while (!paso.Terminada()) {
            bool fin = true;
            paso([&] { fin = rsUsuarios.EOF_(); });
            if (fin || paso.Terminada())
                break;
            paso([&] { Marcar_Menu(util.FieldToText(rsUsuarios["Tarea"].Value())); });
            bool avanzo = false;
            paso([&] {
                rsUsuarios.MoveNext();
                avanzo = true;
            });
            if (!avanzo)
                break;
        }
        paso([&] {
            if (rsUsuarios.State() != adodb::adStateClosed)
                rsUsuarios.Close();
        });
        // The tasks the user takes from its group stand out from its own. Only a
        // help to the eye: a database without the group columns marks nothing and
        // the load goes on as before.
        // A lost connection goes the way of every step of the load.
        paso([&] {
            try {
                const quien::TareasDelGrupo heredadas = quien::TareasHeredadas(db, usuario, PExeName);
                if (!heredadas.tareas.isEmpty())
                    TreeView1->MarkInherited(heredadas.tareas, heredadas.grupo);
            } catch (const adodb::ComError&) {
                if (db.RecuperaConexionPerdida())
                    throw;
            } catch (const std::exception&) {
            }
        });

        // A database of before the attribute columns holds only the tasks and the payment means.
        bool conAtributos = false;
        paso([&] {
            conAtributos =
                db.ExisteCampoDB(QStringLiteral("TA_Usuarios"), QStringLiteral("V_ModificaPrecio"));
        });
        adodb::Recordset rs;
        bool hayFila = false;
        if (conAtributos) {
            paso([&] {
                rs.Open("SELECT * FROM TA_usuarios WHERE NOMBRE = '" + usuarioSql + "' ", db.gCnn,
                        adodb::adOpenForwardOnly, adodb::adLockReadOnly);
            });
            paso([&] { hayFila = !rs.EOF_(); });
        }
        if (hayFila && !paso.Terminada()) {
            const auto texto = [&](const char* columna) { return util.FieldToText(rs[columna].Value()); };
            const auto check = [&](QCheckBox* control, const char* columna, bool siNulo) {
                paso([&] { control->setChecked(Marcado(rs[columna].Value(), siNulo)); });
            };
            paso([&] { TxtSucursal->setText(texto("sucot")); });
            paso([&] { TxtLetra->setText(texto("letot")); });
            paso([&] { TxtVendedor->setText(texto("IdVendedor")); });
            check(ChkModificaPrecios, "V_Modificaprecio", true);
            check(ChkBloqueo, "permitebloqueo", false);
            check(chkModificaListaPrecios, "ModificaListaPrecios", false);
            check(chkModificaCostos, "ModificaCostos", false);
            check(ChkCantNegativo, "V_CantidadNegativa", true);
            paso([&] {
                const adodb::Variant valor = rs["Administrador"].Value();
                ChkAdministrador->setChecked(!valor.IsMissing() && valor.toDouble() == 1);
            });
            check(ChkDescuentos, "V_Descuentos", true);
            check(ChkCondicionVenta, "CondicionVenta", true);
            check(ChkRecargos, "V_Recargos", true);
            check(ChkCotizacion, "V_Cotizacion", true);
            check(ChkDatosHistoricos, "V_ConsultaHistorica", true);
            check(chkAdministradorCentral, "ADMINCENTRAL", true);
            check(chkAstAnulaciones, "astanular", false);
            check(chkAstModificaciones, "astmodificar", false);
            // Loaded in this order the supplier options stay exclusive: the second
            // one checked unchecks the first.
            check(chkProvBlockCondCpra, "provblockcondcpra", false);
            check(chkProvSoloCondCpra, "provsolocondcpra", false);
            check(chkVerProforma, "verproforma", false);
            check(ChkAbrirCajon, "V_AbrirCajon", true);
            check(ChkSolicitudPnlSinOT, "ChkSolicitudPnlSinOT", true);
            check(ChkHelpCenter, "HelpCenter", true);

            // The group decides what may be changed; its message comes in the middle of the load.
            bool enGrupo = false;
            paso([&] {
                const adodb::Variant grupo = rs["Grupo"].Value();
                enGrupo = !grupo.IsNull();
                lblGrupo->setText(enGrupo ? util.FieldToText(grupo) : kSinGrupo);
            });
            paso([&] { HabilitaPorGrupo(!enGrupo); });

            check(ChkVerChequesEnAgenda, "VerChequesEnAgenda", false);
            check(ChkCierreCiego, "CierreCiego", false);
            check(ChkStockOcultaImportes, "StockOcultaImportes", false);
            check(ChkAnulaBonos, "AnulaBonos", false);
            check(ChkAdministradorOT, "MuestraImporteOT", true);
            check(ChkModificaProductosCargados, "V_ModificaArtLuegoDeCargado", true);

            // Per-user switches of the settings table: checked only by "SI".
            const std::array<std::pair<const char*, QCheckBox*>, 5> interruptores = {{
                {"PERMITECLASIFICAR_", chkClasifica},
                {"ELIMINA_EQUIPOS_", chkEliminaEquipos},
                {"ESMOZO_", ChkEsMozo},
                {"VERTODASCAJAS_", ChkVerCajas},
                {"ADMINTAREAS_", chkAdminTareas},
            }};
            for (const auto& [prefijo, control] : interruptores) {
                paso([&] {
                    QString auxiliar;
                    const QString valor = startup::Cfg(QString::fromLatin1(prefijo) + usuario, auxiliar,
                                                       QString::fromLatin1(startup::kGrupoDatos));
                    control->setChecked(valor.trimmed().compare(QLatin1String("SI"), Qt::CaseInsensitive) ==
                                        0);
                });
            }

            paso([&] { CmbServidor->setEditText(texto("email_server")); });
            for (const char* campo :
                 {"eMail_ServerOtro", "email_usuario", "email_password", "email_nombre", "email_de"})
                paso([&] { CajaDelCampo(QString::fromLatin1(campo))->setText(texto(campo)); });

            QStringList clases;
            paso([&] {
                const QString lista = texto("clasepusa");
                for (QCheckBox* clase : ChkCLPrecio)
                    clase->setChecked(false);
                clases = lista.isEmpty() ? QStringList() : lista.split(QLatin1Char(','));
            });
            // Each class is a step of its own: a part that is not a number is put to
            // the operator, and going on skips that part only.
            for (const QString& parte : clases) {
                if (paso.Terminada())
                    break;
                paso([&] {
                    const double numero = ClaseDePrecio(parte);
                    for (int i = 0; i < static_cast<int>(ChkCLPrecio.size()); ++i) {
                        if (i == numero) {
                            ChkCLPrecio[i]->setChecked(true);
                            break;
                        }
                    }
                });
            }

            // The unit first: choosing it reloads the cash boxes and warehouses offered.
            paso([&] { SeleccionaCodigo(cboUNegocio, rs["UNegocio"].Value()); });
            paso([&] { SeleccionaCodigo(CmbCaja, rs["idcaja"].Value()); });
            paso([&] { SeleccionaCodigo(cboDeposito, rs["IdDeposito"].Value()); });
        }
        db.CierraRecordset(rs);
        if (paso.Terminada())
            return;

        // Payment means: the account's code rides at the end of each row, far out of sight.
        adodb::Recordset medios;
        paso([&] {
            LstMediosdePago->clear();
            db.AbrirRecordset(
                QStringLiteral("select * from ma_cuentas where mediodepago <>'' and not mediodepago is "
                               "null and bloqueo=0 order by codigo"),
                medios, nullptr, adodb::adOpenForwardOnly, adodb::adLockReadOnly);
        });
        while (!paso.Terminada()) {
            bool fin = true;
            paso([&] { fin = medios.EOF_(); });
            if (fin || paso.Terminada())
                break;
            paso([&] {
                const QString codigo = util.FieldToText(medios["Codigo"].Value());
                const QString opcional = util.FieldToText(medios["CodigoOpcional"].Value());
                const QString medio =
                    opcional.isEmpty() ? util.FieldToText(medios["MedioDePago"].Value()) : opcional;
                auto* fila = new QTreeWidgetItem(LstMediosdePago);
                fila->setText(0, util.FieldToText(medios["Descripcion"].Value()) + "  (" + medio + ")" +
                                     QString(500, QLatin1Char(' ')) + codigo);
                fila->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable);
                fila->setCheckState(0, Qt::Unchecked);
                if (UsaMedioDePago(codigo))
                    fila->setCheckState(0, Qt::Checked);
            });
            bool avanzo = false;
            paso([&] {
                medios.MoveNext();
                avanzo = true;
            });
            if (!avanzo)
                break;
        }
        db.CierraRecordset(medios);
    };
    // A connection lost and re-established during the load closed the
    // recordsets it was reading: the load starts over on the new connection, so
    // that the screen ends as an undisturbed load leaves it.
    for (int vez = 0;; ++vez) {
        PasosDeCarga paso(db);
        pasada(paso);
        if (!paso.Reconectada() || vez == 2) {
            cargaCompleta_ = paso.Completa() && !paso.Reconectada();
            return;
        }
    }
}

void FrmVandriaTareas::Marcar_Menu(const QString& Tag) {
    if (QTreeWidgetItem* nodo = TreeView1->FindNode(Tag))
        TaskTree::SetChecked(nodo, true);
}

bool FrmVandriaTareas::UsaMedioDePago(const QString& Cuenta) {
    const QString cuenta = Cuenta.trimmed();
    if (cuenta.isEmpty())
        return false;
    data::DB_Dll& db = data::SharedDB();
    adodb::Recordset rs;
    db.AbrirRecordset("select * from ma_cuentas_usuarios where grupouser='" +
                          data::SqlText(data::WithoutTrailingBlanks(txtfields[0]->text())) +
                          "' and cuenta='" + data::SqlText(cuenta) + "'",
                      rs, nullptr, adodb::adOpenForwardOnly, adodb::adLockReadOnly);
    const bool asignada = !rs.EOF_();
    db.CierraRecordset(rs);
    return asignada;
}

void FrmVandriaTareas::HabilitaPorGrupo(bool Habilitar) {
    for (QWidget* control : std::initializer_list<QWidget*>{TreeView1, CmdMarcarTodos, CmdDesmarcarTodo,
                                                            Frame1, Frame2, CmdAplicarDatos})
        Habilita(control, Habilitar);

    const std::initializer_list<QWidget*> porMenu = {
        TreeView1, CmdMarcarTodos, CmdDesmarcarTodo, Frame1, Frame2, frmAst, frmProv, CmdAplicarDatos};
    const auto habilitaTodo = [&] {
        Habilita(CmbCaja, true);
        Habilita(cboUNegocio, true);
        for (QWidget* control : porMenu)
            Habilita(control, true);
    };
    if (Habilitar) {
        habilitaTodo();
        return;
    }

    data::DB_Dll& db = data::SharedDB();
    adodb::Recordset rs;
    db.AbrirRecordset("SELECT * FROM TA_USUARIOS WHERE NOMBRE = '" + data::SqlText(lblGrupo->text()) + "'",
                      rs, nullptr, adodb::adOpenForwardOnly, adodb::adLockReadOnly);
    if (rs.EOF_()) {
        habilitaTodo();
        db.CierraRecordset(rs);
        return;
    }
    // The group keeps what it manages: the cash box and the unit unless they
    // are individual, and the tasks and options unless the menu is.
    Habilita(CmbCaja, OpcionDeGrupo(rs["CajasInd"].Value()));
    Habilita(cboUNegocio, OpcionDeGrupo(rs["unegocioind"].Value()));
    const bool menuIndividual = OpcionDeGrupo(rs["MenuInd"].Value());
    for (QWidget* control : porMenu)
        Habilita(control, menuIndividual);
    if (!menuIndividual) {
        ui::MsgBox(
            QStringLiteral("El usuario seleccionado forma parte de un grupo por lo tanto para ver y/o "
                           "modificar la asignación de tareas tendrá que seleccionar el grupo del cual "
                           "forma parte."),
            ui::vbInformation + ui::vbOKOnly, QStringLiteral("Aviso al Usuario"));
    }
    db.CierraRecordset(rs);
}

void FrmVandriaTareas::SeleccionaCodigo(QComboBox* lista, const adodb::Variant& codigo) {
    if (lista->count() > 0)
        lista->setCurrentIndex(0);
    if (codigo.IsNull())
        return;
    const QString buscado = suite::Utilidades::Instance().FieldToText(codigo).trimmed();
    // Every matching item is selected in turn; with unique codes, the one item.
    for (int i = 0; i < lista->count(); ++i) {
        const QString item = CodigoDeItem(lista->itemText(i));
        if (!item.isEmpty() && item.compare(buscado, Qt::CaseInsensitive) == 0)
            lista->setCurrentIndex(i);
    }
}

QLineEdit* FrmVandriaTareas::CajaDelCampo(const QString& campo) const {
    const int indice = suite::CamposFormulario::Instance().FindByFieldName(campo, txtfields);
    if (indice < 0)
        throw std::runtime_error(("No hay una caja para el campo " + campo).toStdString());
    return txtfields[indice];
}

}  // namespace vandria::authorization
