object SampleForm: TSampleForm
  Caption = 'Sample'
end
