object ModalHostForm: TModalHostForm
  Left = 20
  Top = 30
  Caption = 'Host'
  ClientHeight = 120
  ClientWidth = 200
  KeyPreview = True
  OnKeyDown = FormKeyDown
  object Ticker: TTimer
    Enabled = False
    Interval = 100
    OnTimer = TickerTimer
  end
end
