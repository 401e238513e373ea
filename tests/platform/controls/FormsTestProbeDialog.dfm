object ProbeDialog: TProbeDialog
  Left = 0
  Top = 0
  BorderStyle = bsDialog
  Caption = 'Probe'
  ClientHeight = 140
  ClientWidth = 240
  KeyPreview = True
  Position = poScreenCenter
  OnActivate = FormActivate
  OnClose = FormClose
  OnCloseQuery = FormCloseQuery
  OnCreate = FormCreate
  OnDeactivate = FormDeactivate
  OnHide = FormHide
  OnKeyDown = FormKeyDown
  OnShow = FormShow
  object Probe: TProbeView
    Left = 10
    Top = 10
    Width = 220
    Height = 80
    Position = 5
  end
end
