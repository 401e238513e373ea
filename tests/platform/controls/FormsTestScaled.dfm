object ScaledForm: TScaledForm
  Left = 0
  Top = 0
  Caption = 'Scaled'
  ClientHeight = 200
  ClientWidth = 300
  Font.Height = -15
  PixelsPerInch = 120
  TextHeight = 20
  object Probe: TProbeView
    Left = 40
    Top = 20
    Width = 100
    Height = 60
  end
end
