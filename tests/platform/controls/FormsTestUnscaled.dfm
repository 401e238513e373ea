object UnscaledForm: TUnscaledForm
  Left = 0
  Top = 0
  Caption = 'Unscaled'
  Scaled = False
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
